#pragma once

#include "module/l10n/design_type.h"
#include "module/l10n/translator.h"
#include "toolkit/component.h"
#include "toolkit/dialog_service.h"

#include <corvane/variant.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvane::toolkit {
class Font;
class Form;
} // namespace corvane::toolkit

namespace corvane::module {

/// Converts texts between the program's code page (the forms are designed in simplified
/// Chinese, GB), the interface's and the database's: a whole form once before it is first
/// shown, single values (texts and nested arrays of texts) on request, fonts to the
/// interface's character set, and message boxes in the interface's font. One per form
/// (object KwConverter of TKWForm). The code pages are read from the settings when it is
/// created; the translator library is loaded then too when a conversion can be needed.
class TCodeConverter : public toolkit::Component {
public:
    /// Raises TranslatorError when a conversion is needed and the translator library
    /// cannot be loaded or lacks a function.
    explicit TCodeConverter(toolkit::Component* owner = nullptr, TDesignType designType = TDesignType::dtClient);
    ~TCodeConverter() override;

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    TDesignType DesignType() const { return m_designType; }
    void setDesignType(TDesignType type) { m_designType = type; }

    /// "936", "950" or "437".
    const std::string& SystemCodePage() const { return m_systemCodePage; }
    const std::string& UICodePage() const { return m_uiCodePage; }
    const std::string& DBCodePage() const { return m_dbCodePage; }
    /// 0 no conversion; 2 Big5 interface (program texts go GB to Big5); 4 GB interface on a
    /// Big5 system (fonts only).
    std::uint8_t UIKind() const { return m_uiKind; }
    /// 0 no conversion; 1 GB interface on a Big5 database; 2 Big5 interface on a GB one.
    std::uint8_t DBKind() const { return m_dbKind; }
    bool hasTranslator() const { return m_translator != nullptr; }

    /// Kind 1 Big5 to GB, kind 2 GB to Big5, any other kind unchanged. Texts are converted,
    /// arrays of one or two dimensions element by element (nested arrays at any depth),
    /// other values through their text (a number comes back as its decimal text); Empty,
    /// Null, objects and arrays of more dimensions stay as they are.
    Variant ConvertValue(int kind, const Variant& value) const;
    /// Program text to interface text.
    Variant ToUIValue(const Variant& value) const;
    /// Interface text back to the program's code page; the value unchanged on any failure.
    Variant FromUIValue(const Variant& value) const;
    /// Database text to interface text.
    Variant FromDBValue(const Variant& value) const;
    /// Interface text to database text; the value unchanged on any failure.
    Variant ToDBValue(const Variant& value) const;
    std::string TextBig5ToGB(std::string_view text) const;
    std::string TextGBToBig5(std::string_view text) const;

    /// Kinds 0, 1 and 4: "SimSun" with character set 134 (GB2312); kinds 2 and 3: "SimSun"
    /// with 136 (Big5); other kinds leave the font.
    static void ApplyCodePageFont(int kind, toolkit::Font& font);

    /// Converts the form's texts, fonts and list styles for the interface: captions, hints,
    /// list items, list-view columns, rows and cells, selection-panel words, grid cells;
    /// menus become owner-drawn. Nothing happens when the interface needs no conversion.
    void ConvertForm(toolkit::Form& form);

    /// A message box in the interface's font with the owning form's caption, through the
    /// dialog service; its modal result. An empty text shows nothing and gives 0.
    int ShowConvertedMessage(const std::string& text, toolkit::MsgDlgType type, toolkit::MsgDlgButtons buttons);

private:
    std::string convertText(int kind, std::string_view text) const;
    std::string toUI(std::string_view text) const { return convertText(m_uiKind, text); }
    void convertComponent(toolkit::Component& component);
    void convertByClass(toolkit::Component& component);

    TDesignType m_designType;
    std::string m_systemCodePage = "936";
    std::string m_uiCodePage = "936";
    std::string m_dbCodePage = "936";
    std::uint8_t m_uiKind = 0;
    std::uint8_t m_dbKind = 0;
    std::unique_ptr<TTranslator> m_translator;
};

} // namespace corvane::module
