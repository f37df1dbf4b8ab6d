#pragma once

#include "module/l10n/design_type.h"
#include "module/l10n/lang_reader.h"
#include "toolkit/component.h"
#include "toolkit/strings.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace corvane::module {

/// A language file that cannot be opened, or a reader asked for while none is open.
class LanguageControllerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Opens one language file at a time (LanguageFolder + LangPackageName + ".Lng") and
/// hands out the reader that applies it to a component tree. Created closed.
class TLanguageController : public toolkit::Component {
public:
    explicit TLanguageController(toolkit::Component* owner = nullptr);
    ~TLanguageController() override;

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    /// True while a document with a document element is open.
    bool Active() const;
    /// Opening raises LanguageControllerError "Cannot Find File %s!" without a file name
    /// and the parser's reason for a file that does not parse. While the controller is
    /// loaded from a form the value is only remembered and applied once loading ends.
    void setActive(bool active);

    const std::string& LangPackageName() const { return m_packageName; }
    /// A new name names a new file: the controller closes when the file changes.
    void setLangPackageName(const std::string& name);
    /// The language file that LangPackageName names ("" for a name that is no plain
    /// file name).
    const std::string& FileName() const { return m_fileName; }

    toolkit::Strings& ExcludeControls() { return m_exclude; }
    /// Copies the list (nullptr clears it); the open reader sees every change at once.
    void setExcludeControls(const toolkit::Strings* names);

    TDesignType DesignType() const { return m_designType; }
    void setDesignType(TDesignType type) { m_designType = type; }

    /// The reader of the open document; LanguageControllerError "No active
    /// LanguageController!" while closed.
    TLangReader& GetReader();

    toolkit::Event<void(toolkit::Component& sender)> BeforeOpen;
    toolkit::Event<void(toolkit::Component& sender)> AfterOpen;
    toolkit::Event<void(toolkit::Component& sender)> BeforeClose;
    toolkit::Event<void(toolkit::Component& sender)> AfterClose;
    TLangReader::LoadEvent BeforeLoadComponent;
    TLangReader::LoadEvent AfterLoadComponent;

    void loaded() override;

private:
    void open();
    void close();
    void excludeChanged();

    std::string m_packageName;
    std::string m_fileName;
    toolkit::StringList m_exclude;
    TDesignType m_designType = TDesignType::dtClient;
    std::unique_ptr<TLangReader> m_reader;
    bool m_activeWhenLoaded = false;
};

} // namespace corvane::module
