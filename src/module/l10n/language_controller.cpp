/*
 * Owns at most one TLangReader, which reads a parsed language file, and opens or closes it through
 * the Active property. Active is true only while that reader's document has a document element.
 * Setting LangPackageName computes the file name again with languageFileName and closes the
 * controller when the file changes, so a new package needs Active set again. The exclude list goes
 * into the reader on open and again on each change of the list. The reader's two load events are
 * forwarded to the controller's events of the same names.
 */
#include "module/l10n/language_controller.h"

#include "module/l10n/language_folder.h"
#include "toolkit/property_table.h"

namespace corvane::module {

TLanguageController::TLanguageController(toolkit::Component* owner)
    : toolkit::Component(owner)
{
    // The callback captures this. The destructor resets it, so the list, destroyed after the
    // destructor body, cannot call back into the controller.
    m_exclude.onChange = [this](toolkit::Strings&) { excludeChanged(); };
}

TLanguageController::~TLanguageController()
{
    beginDestroy();
    m_exclude.onChange.reset();
}

const toolkit::PropertyTable& TLanguageController::properties()
{
    static const toolkit::PropertyTable table =
        toolkit::PropertyTable::derive("TLanguageController", toolkit::Component::properties())
            .add("Active", &TLanguageController::Active, &TLanguageController::setActive)
            .add("LangPackageName", &TLanguageController::LangPackageName, &TLanguageController::setLangPackageName)
            .addObject("ExcludeControls", &TLanguageController::ExcludeControls)
            .addEnum("DesignType", &TLanguageController::DesignType, &TLanguageController::setDesignType,
                     {"dtClient", "dtServer"})
            .addEvent("BeforeOpen", &TLanguageController::BeforeOpen)
            .addEvent("AfterOpen", &TLanguageController::AfterOpen)
            .addEvent("BeforeClose", &TLanguageController::BeforeClose)
            .addEvent("AfterClose", &TLanguageController::AfterClose)
            .addEvent("BeforeLoadComponent", &TLanguageController::BeforeLoadComponent)
            .addEvent("AfterLoadComponent", &TLanguageController::AfterLoadComponent);
    return table;
}

bool TLanguageController::Active() const
{
    return m_reader && m_reader->document().documentElement();
}

void TLanguageController::setActive(bool active)
{
    // During loading only the wish is stored; loaded() applies it, so opening uses the file name
    // and design type as they stand once loading ends.
    if (isLoading()) {
        m_activeWhenLoaded = active;
        return;
    }
    // Setting the state it already has returns here, so no Before/After events fire.
    if (active == Active())
        return;
    if (active)
        open();
    else
        close();
}

void TLanguageController::loaded()
{
    toolkit::Component::loaded();
    // The flag is cleared before setActive, because open can throw and a later load must not see
    // it still set.
    if (m_activeWhenLoaded) {
        m_activeWhenLoaded = false;
        setActive(true);
    }
}

void TLanguageController::open()
{
    BeforeOpen(*this);
    // The old reader is dropped before the new file is checked. A failed open therefore leaves the
    // controller closed, with BeforeOpen fired and AfterOpen never fired.
    m_reader.reset();
    // A package name that languageFileName rejects arrives here as an empty name, and the message
    // then reads "Cannot Find File !".
    if (m_fileName.empty())
        throw LanguageControllerError("Cannot Find File " + m_fileName + "!");
    const auto file = existingLanguageFile(m_fileName);
    if (!file)
        throw LanguageControllerError("Cannot Find File " + m_fileName + "!");
    // Parser errors are wrapped, so callers only have to catch LanguageControllerError; the
    // message is the file name, ": " and the parser's reason.
    try {
        m_reader = std::make_unique<TLangReader>(XmlDocument::load(*file));
    } catch (const XmlError& e) {
        throw LanguageControllerError(m_fileName + ": " + e.what());
    }
    m_reader->setExcludeControls(m_exclude.lines());
    // These lambdas capture this. That is sound because the controller owns the reader through
    // m_reader.
    m_reader->BeforeLoadComponent = [this](toolkit::Component& c, const XmlElement& e) { BeforeLoadComponent(c, e); };
    m_reader->AfterLoadComponent = [this](toolkit::Component& c, const XmlElement& e) { AfterLoadComponent(c, e); };
    AfterOpen(*this);
}

void TLanguageController::close()
{
    BeforeClose(*this);
    m_reader.reset();
    AfterClose(*this);
}

void TLanguageController::setLangPackageName(const std::string& name)
{
    // Setting the same name again does nothing, not even recomputing the file for a changed design
    // type.
    if (name == m_packageName)
        return;
    m_packageName = name;
    // The design type is read only here. setDesignType does not recompute m_fileName, so a new
    // type takes effect with the next change of the name.
    const std::string fileName = languageFileName(m_designType, name);
    // Only a changed file closes the controller. For example, two rejected names both map to ""
    // and leave the state alone.
    if (fileName != m_fileName) {
        m_fileName = fileName;
        setActive(false);
    }
}

void TLanguageController::setExcludeControls(const toolkit::Strings* names)
{
    if (names)
        m_exclude.assign(*names);
    else
        m_exclude.clear();
}

void TLanguageController::excludeChanged()
{
    // A list change without an open reader is only kept; open hands the list to the next reader.
    if (m_reader)
        m_reader->setExcludeControls(m_exclude.lines());
}

TLangReader& TLanguageController::GetReader()
{
    // Also thrown when a reader exists but its document has no document element, because Active
    // checks both.
    if (!Active())
        throw LanguageControllerError("No active LanguageController!");
    return *m_reader;
}

} // namespace corvane::module
