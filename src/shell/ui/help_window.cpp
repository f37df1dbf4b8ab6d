/*
 * Finds shipped help pages for a subsystem and topic and shows them in a dialog around a text
 * browser. helpPage checks both names before any file lookup, then falls back from the topic page
 * to the subsystem's index and then to the folder's index.
 */
#include "shell/ui/help_window.h"

#include "platform/paths.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::shell {

namespace {

bool isPlainName(const std::string& name)
{
    // Allows up to 64 letters, digits, "-" or "_", so "/", "\" and "." can never appear and "../x"
    // is refused.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

} // namespace

std::optional<std::filesystem::path> helpPage(const std::filesystem::path& helpFolder, const std::string& subsystem,
                                              const std::string& topic)
{
    // An empty topic is allowed and goes straight to the subsystem's index; an empty subsystem is
    // refused.
    if (!isPlainName(subsystem) || (!topic.empty() && !isPlainName(topic)))
        return std::nullopt;
    if (const auto folder = platform::findFileNoCase(helpFolder, subsystem)) {
        if (!topic.empty())
            if (const auto page = platform::findFileNoCase(*folder, topic + ".html"))
                return page;
        if (const auto index = platform::findFileNoCase(*folder, "index.html"))
            return index;
    }
    // Reached when the subsystem folder is missing or has neither page; nullopt when the top index
    // is missing too.
    return platform::findFileNoCase(helpFolder, "index.html");
}

HelpWindow::HelpWindow(ShellTexts texts, QWidget* parent) : QDialog(parent), m_texts(std::move(texts))
{
    setObjectName("HelpWindow");
    setWindowTitle(m_texts.text("HelpTitle", "帮助"));
    auto* layout = new QVBoxLayout(this);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName("browser");
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(m_texts.text("Close", "关闭"));
    // The Close button has the reject role, so rejected is the signal that closes the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(720, 560);
}

void HelpWindow::showPage(const std::filesystem::path& page)
{
    // The page's own folder becomes the search path, so relative links and images in the page
    // resolve.
    m_browser->setSearchPaths({QString::fromStdString(page.parent_path().string())});
    m_browser->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    // The title is set after setSource, so it uses the title of the page just loaded.
    setWindowTitle(m_texts.text("HelpPageTitle", "帮助 - %1").arg(m_browser->documentTitle()));
}

} // namespace corvane::shell
