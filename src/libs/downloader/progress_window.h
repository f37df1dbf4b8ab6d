#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace corvane::downloader {

/// The window that shows how a download goes: a modal progress dialog that appears only
/// when the download takes longer than about a second, and whose Cancel stops it. There
/// is none (update() always answers true) when asked to be quiet, or when no QApplication
/// runs on the calling thread (a server, a test program).
class ProgressWindow {
public:
    /// `parentWindow` is the id of the window to show it over, 0 for none; `what` names
    /// the file being fetched.
    ProgressWindow(std::intptr_t parentWindow, const std::string& what, bool quiet);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    /// Shows the bytes received of the total (0 while unknown) and lets the application's
    /// events run; false once the user cancelled.
    bool update(std::uint64_t received, std::uint64_t total);

private:
    struct Window;
    std::unique_ptr<Window> m_window;
};

} // namespace corvane::downloader
