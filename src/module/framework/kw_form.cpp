/*
 * Base form of the module: it sets shared defaults and creates, in its constructor, a code
 * converter and a language controller that every helper uses. After resources load, created()
 * adjusts each owned component by clearing its IME name, switching its font for an English
 * interface and giving single-glyph buttons a disabled glyph. Message and text helpers go through
 * the converter. Language files are applied through the controller once per class in the form's
 * class chain, on each show while m_translateOnShow is set.
 */
#include "module/framework/kw_form.h"

#include "module/controls/kw_btn_db_edit.h"
#include "module/controls/module_controls.h"
#include "module/controls/select_panel.h"
#include "module/framework/disabled_glyph.h"
#include "module/l10n/language_folder.h"
#include "module/l10n/lookup_message.h"
#include "toolkit/bit_btn.h"
#include "toolkit/component_registry.h"
#include "toolkit/font.h"
#include "toolkit/property_table.h"
#include "toolkit/speed_button.h"
#include "platform/text.h"

#include <exception>
#include <vector>

namespace corvane::module {

using toolkit::Component;
using toolkit::PropertyKind;

namespace {

toolkit::Persistent* objectProperty(Component& component, const char* name)
{
    const toolkit::PropertyInfo* property = toolkit::findProperty(component, name);
    // This gives the object only for a published property of class kind; otherwise it returns
    // nullptr.
    return property && property->kind() == PropertyKind::Class ? property->object(component) : nullptr;
}

// The buttons of a component whose single glyph gets a disabled one; the first
// matching kind decides. (The combo box with an embedded button is not part of this
// build, so it has no case here.)
std::vector<toolkit::Persistent*> glyphButtonsOf(Component& component)
{
    if (auto* edit = dynamic_cast<TKwBtnDBEdit*>(&component)) {
        // A button edit is judged by its F2 button alone; an edit without one yields no buttons.
        if (edit->f2Button())
            return {edit->f2Button()};
        return {};
    }
    if (dynamic_cast<toolkit::SpeedButton*>(&component) || dynamic_cast<toolkit::BitBtn*>(&component))
        return {&component};
    // A selection panel contributes up to three buttons and skips those that are absent.
    if (auto* panel = dynamic_cast<TSelectPanel*>(&component)) {
        std::vector<toolkit::Persistent*> buttons;
        for (toolkit::Persistent* button : {static_cast<toolkit::Persistent*>(panel->ListF2Button()),
                                            static_cast<toolkit::Persistent*>(panel->DeleteButton()),
                                            static_cast<toolkit::Persistent*>(panel->ClearButton())}) {
            if (button)
                buttons.push_back(button);
        }
        return buttons;
    }
    return {};
}

void setTextProperty(Component& component, const char* path, const std::string& text)
{
    try {
        // The path may be dotted, such as "Font.Name", to reach a property of a sub-object; a
        // missing or read-only property is left alone.
        const auto resolved = toolkit::resolvePropertyPath(component, path);
        if (resolved.property && !resolved.property->isReadOnly())
            resolved.property->setText(*resolved.object, text);
    } catch (const std::exception&) {
        // Components without the property keep what they have.
    }
}

} // namespace

TKWForm::TKWForm(Component* owner)
    : toolkit::Form(owner)
{
    // Defaults of every module form; resources change them.
    setBounds(left(), top(), 400, 191);
    font().setName("宋体");
    font().setHeight(-13);
    setKeyPreview(true);
    setPosition(toolkit::FormPosition::ScreenCenter);
    setScaled(false);
    setShowHint(true);

    // Both helpers are created with the form as owner before any resource loads, so created(), the
    // text helpers and doShow can use them.
    m_converter = new TCodeConverter(this);
    m_converter->setName("KwConverter");
    m_langController = new TKwLangController(this);
    m_langController->setName("LangController");
}

TKWForm::~TKWForm() = default;

const toolkit::PropertyTable& TKWForm::properties()
{
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TKWForm", toolkit::Form::properties());
    return table;
}

void TKWForm::created()
{
    toolkit::Form::created();
    // Each created() resets both flags: texts count as unconverted, and language files apply at
    // the next show.
    m_textsConverted = false;
    m_translateOnShow = true;
    // Iterating a copy keeps the loop independent of any change to the form's component list made
    // while components are prepared.
    const std::vector<Component*> owned = components();
    for (Component* component : owned)
        prepareComponent(*component);
}

void TKWForm::prepareComponent(Component& component)
{
    // The IME name is cleared only where it is a published string property.
    if (const auto* ime = toolkit::findProperty(component, "ImeName"); ime && ime->kind() == PropertyKind::String)
        setTextProperty(component, "ImeName", "");
    // An English interface shows Tahoma with the GB character set, as every module form
    // does.
    if (UICodePage() == "437" && dynamic_cast<toolkit::Font*>(objectProperty(component, "Font"))) {
        setTextProperty(component, "Font.Charset", "134");
        setTextProperty(component, "Font.Name", "Tahoma");
    }
    for (toolkit::Persistent* button : glyphButtonsOf(component))
        CompleteButtonGlyph(*button);
}

void TKWForm::ConvertTexts()
{
    // The converter runs at most once per created() cycle.
    if (!m_textsConverted)
        m_converter->ConvertForm(*this);
    m_textsConverted = true;
}

int TKWForm::ShowMessageBox(const std::string& text, toolkit::MsgDlgType type, toolkit::MsgDlgButtons buttons)
{
    return m_converter->ShowConvertedMessage(text, type, buttons);
}

const toolkit::ComponentRegistry& TKWForm::componentClasses() const
{
    // The module's controls, and the converter and language controller that forms
    // name in their resources.
    static const toolkit::ComponentRegistry classes = [] {
        // The registry is built once on first use, on top of moduleControls, and shared by every
        // form.
        toolkit::ComponentRegistry r(&moduleControls());
        r.add("TCodeConverter", [](Component* owner) -> Component* { return new TCodeConverter(owner); });
        r.add<TKwLangController>();
        return r;
    }();
    return classes;
}

std::string TKWForm::ToUIText(const std::string& text) const
{
    return m_converter->ToUIValue(Variant(text)).toText();
}

std::string TKWForm::GetLocalText(const std::string& section, const std::string& key, bool convertDefault,
                                  const std::string& defaultText) const
{
    // The default is converted to UI text only when asked; LookupMessage receives it as the
    // fallback for the designer's language.
    const std::string fallback = convertDefault ? m_converter->ToUIValue(defaultText).toText() : defaultText;
    return LookupMessage(m_langController->DesignType(), section, key, fallback);
}

void TKWForm::ApplyLanguage(Component& target, bool wholeChain)
{
    applyLanguageChain(target, wholeChain, true);
}

void TKWForm::ApplyDerivedLanguage(Component& target, bool wholeChain)
{
    applyLanguageChain(target, wholeChain, false);
}

void TKWForm::applyLanguageChain(Component& target, bool wholeChain, bool withKWForm)
{
    std::vector<std::string> classes;
    if (wholeChain) {
        // The loop walks the property-table chain from the most derived class upward and stops at
        // Form or Component, or also at TKWForm when withKWForm is false. Inserting at the front
        // orders the classes base-first; for example, TfrmGeneCondition gives [TKWForm,
        // TfrmGeneCondition], or just [TfrmGeneCondition] through ApplyDerivedLanguage.
        for (const toolkit::PropertyTable* t = &target.propertyTable(); t; t = t->parent()) {
            const std::string& name = t->className();
            if (platform::equalsNoCase(name, toolkit::Form::properties().className())
                || platform::equalsNoCase(name, Component::properties().className())
                || (!withKWForm && platform::equalsNoCase(name, properties().className())))
                break;
            classes.insert(classes.begin(), name);
        }
    } else {
        // Without the whole chain, only the target's own class name is read.
        classes.push_back(target.className());
    }
    const toolkit::ComponentRef<Component> alive(&target);
    for (const std::string& name : classes) {
        // The loop stops as soon as the target no longer exists, for example if reading a
        // component tree removed it.
        if (!alive)
            return;
        m_langController->setLangPackageName(name);
        // Classes without a language file are skipped, and the controller is activated only for
        // files that exist.
        if (!existingLanguageFile(m_langController->FileName()))
            continue;
        m_langController->setActive(true);
        m_langController->GetReader().ReadComponentTree(target);
    }
}

void TKWForm::doShow()
{
    if (m_translateOnShow) {
        try {
            ApplyLanguage(*this, true);
        } catch (const LanguageControllerError& e) {
            ShowMessageBox(e.what(), toolkit::MsgDlgType::Error, {toolkit::MsgDlgBtn::OK});
        }
    }
    toolkit::Form::doShow();
}

} // namespace corvane::module
