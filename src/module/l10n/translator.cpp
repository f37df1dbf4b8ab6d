/*
 * Loads the conversion library once per TTranslator and binds its two conversion functions by
 * name; construction fails unless both resolve. apply passes a NUL-terminated copy of the text to
 * the bound function, owns the returned buffer and releases it with std::free.
 */
#include "module/l10n/translator.h"

#include <cstdlib>
#include <memory>

namespace corvane::module {

namespace {

constexpr const char* LibraryName = "Kwlanguage.dll";

platform::Library loadLibrary()
{
    auto library = platform::Library::load(LibraryName);
    if (!library)
        throw TranslatorError(std::string("Load Library ") + LibraryName + " Error!");
    return *library;
}

} // namespace

TTranslator::TTranslator() : m_library(loadLibrary())
{
    m_toBig5 = reinterpret_cast<KwConvertFunction>(m_library.symbol("GBtoBIG5"));
    m_toGb = reinterpret_cast<KwConvertFunction>(m_library.symbol("BIG5toGB"));
    // Both functions are required even when a caller only converts in one direction.
    if (!m_toBig5 || !m_toGb)
        throw TranslatorError("Get Library Procedure Address Error!");
}

std::string TTranslator::apply(KwConvertFunction function, std::string_view text)
{
    // Empty text never reaches the library and comes back empty.
    if (!function || text.empty())
        return std::string(text);
    const std::string input(text); // the library takes a NUL-terminated text
    // The result buffer is released with std::free when this scope ends, whichever branch returns.
    const std::unique_ptr<char, decltype(&std::free)> converted(function(input.c_str()), &std::free);
    // A null result falls back to the unconverted input.
    return converted ? std::string(converted.get()) : input;
}

std::string TTranslator::GBtoBIG5(std::string_view text) const { return apply(m_toBig5, text); }
std::string TTranslator::BIG5toGB(std::string_view text) const { return apply(m_toGb, text); }

} // namespace corvane::module
