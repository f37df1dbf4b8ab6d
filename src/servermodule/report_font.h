#pragma once

#include <QString>

#include <string>

namespace corvane::servermodule {

/// The font family the report's pages use: a font of this machine that has the script of
/// the code page (traditional Chinese for 950, simplified otherwise), sans-serif faces
/// first; the application's default family when the machine has none. Needs a
/// QGuiApplication.
QString reportFontFamily(const std::string& codePage);

} // namespace corvane::servermodule
