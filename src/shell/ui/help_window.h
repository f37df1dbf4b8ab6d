#pragma once

#include "shell/texts/shell_texts.h"

#include <QDialog>

#include <filesystem>
#include <optional>
#include <string>

class QTextBrowser;

namespace corvane::shell {

/// The page of a help topic in the shipped help folder: "<subsystem>/<topic>.html",
/// else "<subsystem>/index.html", else "index.html"; names are found without regard to
/// case. nullopt when there is none, or for a subsystem or topic that is not a plain
/// name (letters, digits, "-", "_"), so that a topic never reaches outside the folder.
std::optional<std::filesystem::path> helpPage(const std::filesystem::path& helpFolder, const std::string& subsystem,
                                              const std::string& topic);

/// Shows shipped HTML help pages; links between pages of the folder work, outside
/// links open in the desktop's browser.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(ShellTexts texts = {}, QWidget* parent = nullptr);

    void showPage(const std::filesystem::path& page);
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser = nullptr;
    ShellTexts m_texts;
};

} // namespace corvane::shell
