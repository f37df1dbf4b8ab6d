#pragma once

#include "module/l10n/code_converter.h"
#include "module/l10n/kw_lang_controller.h"
#include "toolkit/dialog_service.h"
#include "toolkit/form.h"

#include <cstdint>
#include <string>

namespace corvane::module {

/// The base of every form of the module. It owns the form's code-page converter
/// (KwConverter) and language controller (LangController) and gives its descendants their
/// services: converting the form's texts once, translating the form from the language
/// files of its class chain when it is shown, localized message texts, and message boxes
/// in the interface's code page. At creation it clears input-method names, gives every
/// control Tahoma for an English interface, and gives buttons with a single glyph a
/// generated disabled glyph.
///
/// Creating the form fails with TranslatorError when the interface needs the translator
/// library and it cannot be loaded. Descendant resources may be "inherited" (TKWForm has
/// a resource of its own) or "object" ones.
class TKWForm : public toolkit::Form {
public:
    explicit TKWForm(toolkit::Component* owner = nullptr);
    ~TKWForm() override;

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }
    /// The module's own classes, then the toolkit's.
    const toolkit::ComponentRegistry& componentClasses() const override;

    TCodeConverter* KwConverter() const { return m_converter; }
    TKwLangController* LangController() const { return m_langController; }

    /// The form's texts have been passed through the converter.
    bool TextsConverted() const { return m_textsConverted; }
    /// Apply the language files when the form is shown (true at creation).
    bool TranslateOnShow() const { return m_translateOnShow; }
    void setTranslateOnShow(bool translate) { m_translateOnShow = translate; }

    /// Converts the form's texts once (KwConverter.ConvertForm); later calls do nothing.
    void ConvertTexts();
    /// A message box through the converter (interface font, the form's caption).
    int ShowMessageBox(const std::string& text, toolkit::MsgDlgType type, toolkit::MsgDlgButtons buttons);

    const std::string& SystemCodePage() const { return m_converter->SystemCodePage(); }
    const std::string& UICodePage() const { return m_converter->UICodePage(); }
    std::uint8_t UIKind() const { return m_converter->UIKind(); }
    std::uint8_t DBKind() const { return m_converter->DBKind(); }

    /// A text in the interface's code page and script (the converter's ToUIValue).
    std::string ToUIText(const std::string& text) const;
    /// The text stored for key in the language file section + ".Lng", else the default
    /// (first passed through ToUIValue when convertDefault is set).
    std::string GetLocalText(const std::string& section, const std::string& key, bool convertDefault,
                             const std::string& defaultText) const;

    /// Applies the language files named after the target's class chain (base-most first,
    /// up to but not including the toolkit's form class; the target's own class only
    /// without wholeChain). Classes without a file are skipped; a file that cannot be read
    /// raises LanguageControllerError.
    virtual void ApplyLanguage(toolkit::Component& target, bool wholeChain);
    /// The same, with the chain also stopping before TKWForm.
    virtual void ApplyDerivedLanguage(toolkit::Component& target, bool wholeChain);

protected:
    /// Clears input-method names, normalises fonts for code page 437 and completes the
    /// glyphs of single-glyph buttons, for every component the form owns.
    void created() override;
    /// Translates the form (when TranslateOnShow) before OnShow. A language file that
    /// cannot be read is reported in an error box; the form still shows.
    void doShow() override;

private:
    void applyLanguageChain(toolkit::Component& target, bool wholeChain, bool withKWForm);
    void prepareComponent(toolkit::Component& component);

    TCodeConverter* m_converter = nullptr;
    TKwLangController* m_langController = nullptr;
    bool m_textsConverted = false;
    bool m_translateOnShow = true;
};

} // namespace corvane::module
