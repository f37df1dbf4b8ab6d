#pragma once

// Qt names every glyph of a PDF's embedded font, in the font's text map (its ToUnicode
// CMap), after the lowest code point that the font draws with that glyph. CJK fonts draw
// a Kangxi radical with the glyph of its ideograph (U+2F70 with the glyph of 示 U+793A),
// so a reader that extracts, searches or copies the report's text would get the radical
// in place of the character printed. The report corrects the map after Qt has written it.

#include <QFont>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace corvane::servermodule {

/// Code points that the fonts draw with the glyph of a character of `text`, lower than
/// it and not themselves in the text, each with that character: what Qt's text map
/// would name instead of the character.
std::map<char16_t, char16_t> glyphAliases(const std::vector<QFont>& fonts, const QString& text);

/// Replaces the aliases by their characters in the Unicode values of every text map of
/// the PDF (bfrange arrays and bfchar values). Values keep their length, so no offset of
/// the file moves.
void applyGlyphAliases(std::string& pdf, const std::map<char16_t, char16_t>& aliases);

} // namespace corvane::servermodule
