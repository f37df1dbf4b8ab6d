#pragma once

#include "libs/translator/kwlanguage_api.h"
#include "platform/library.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::module {

/// The library or one of its functions cannot be had.
class TranslatorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The outside library that converts texts between simplified (GB) and traditional
/// (Big5) Chinese, loaded by its old name "Kwlanguage.dll" and bound by function name.
class TTranslator {
public:
    /// Raises TranslatorError "Load Library Kwlanguage.dll Error!" when the library cannot
    /// be loaded and "Get Library Procedure Address Error!" when a function is missing.
    TTranslator();

    std::string GBtoBIG5(std::string_view text) const;
    std::string BIG5toGB(std::string_view text) const;

private:
    static std::string apply(KwConvertFunction function, std::string_view text);

    platform::Library m_library;
    KwConvertFunction m_toBig5 = nullptr;
    KwConvertFunction m_toGb = nullptr;
};

} // namespace corvane::module
