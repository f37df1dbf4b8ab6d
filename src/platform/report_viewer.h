#pragma once

#include <filesystem>
#include <optional>

namespace corvane::platform {

/// The program that opens a report or any file the desktop's way: $CORVANE_REPORT_VIEWER
/// when set, else xdg-open, as found on the PATH; nullopt when there is none.
std::optional<std::filesystem::path> reportViewer();

/// Starts the viewer on the file without waiting for it (it outlives the call); false
/// when it could not be started.
bool startViewer(const std::filesystem::path& viewer, const std::filesystem::path& file);

} // namespace corvane::platform
