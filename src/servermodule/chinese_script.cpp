/*
 * Converts text between simplified (GB) and traditional (Big5) Chinese through two functions
 * looked up in a dynamically loaded translator library. load resolves both functions and moves the
 * library into the object, which keeps it open while the pointers are used. Both conversions share
 * apply.
 */
#include "servermodule/chinese_script.h"

#include <cstdlib>
#include <memory>

namespace corvane::servermodule {

ChineseScript ChineseScript::load()
{
    auto library = platform::Library::load("Kwlanguage.dll");
    if (!library)
        throw ScriptError("Load Library Kwlanguage.dll Error!");
    // Both symbols must resolve, or no object is made at all.
    auto toBig5 = reinterpret_cast<KwConvertFunction>(library->symbol("GBtoBIG5"));
    auto toGb = reinterpret_cast<KwConvertFunction>(library->symbol("BIG5toGB"));
    if (!toBig5 || !toGb)
        throw ScriptError("Get Library Procedure Address Error!");
    return ChineseScript(std::move(*library), toBig5, toGb);
}

ChineseScript::ChineseScript(platform::Library library, KwConvertFunction toBig5, KwConvertFunction toGb)
    : m_library(std::move(library)), m_toBig5(toBig5), m_toGb(toGb)
{
}

std::string ChineseScript::toTraditional(std::string_view text) const
{
    return apply(m_toBig5, text);
}

std::string ChineseScript::toSimplified(std::string_view text) const
{
    return apply(m_toGb, text);
}

std::string ChineseScript::apply(KwConvertFunction function, std::string_view text)
{
    // Codes, SWIFT codes and phone numbers are ASCII: nothing to convert.
    bool ascii = true;
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return std::string(text);
    const std::string input(text);
    // The returned buffer is owned here and released with std::free. A null result falls back to
    // the unconverted input.
    const std::unique_ptr<char, decltype(&std::free)> converted(function(input.c_str()), &std::free);
    return converted ? std::string(converted.get()) : input;
}

} // namespace corvane::servermodule
