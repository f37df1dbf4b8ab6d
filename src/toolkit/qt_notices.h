#pragma once

#include "toolkit/export.h"

namespace corvane::toolkit {

/// Keeps two notices of Qt off standard error that every run printed without there being
/// anything to do about them, and passes every other message on as Qt would:
///
/// - "XDG_RUNTIME_DIR not set": while it starts, Qt looks in the session's runtime folder
///   for the marker of a Flatpak sandbox; these programs keep nothing there (the session
///   file has its own fallback), and a session without the folder is normal for batch
///   runs and services.
/// - "does not support propagateSizeHints()": on the offscreen platform there is no
///   window manager to tell a window's minimum and fixed sizes; every dialog with a
///   layout or a fixed size would report it.
///
/// Called before the QApplication is made, so that the first notice is caught too.
CORVANE_TOOLKIT_API void keepHarmlessQtNoticesQuiet();

} // namespace corvane::toolkit
