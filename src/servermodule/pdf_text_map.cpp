/*
 * Corrects the Unicode values in a PDF's text maps so that a glyph shared by several code points
 * reads back as the character the report printed. glyphAliases asks each font which glyph draws
 * every BMP code point, and maps the lowest code point of a glyph to the character of the text
 * that uses it when the two differ. applyGlyphAliases then finds every bfrange and bfchar section
 * and rewrites the four-digit values in place.
 */
#include "servermodule/pdf_text_map.h"

#include <QRawFont>

#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace corvane::servermodule {

namespace {

// Only BMP code points are checked; longer values in the text map are left unchanged.
constexpr int BmpSize = 0x10000;

bool isSurrogate(int codePoint)
{
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/// Replaces the four-digit value of the token "<XXXX>" at `open` when it is an alias.
void replaceValue(std::string& pdf, std::size_t open, std::size_t close, const std::map<char16_t, char16_t>& aliases)
{
    // Only a "<XXXX>" token of exactly four digits is a value that can be changed; an eight-digit
    // surrogate pair is skipped.
    if (close - open != 5)
        return;
    int value = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        const int digit = hexValue(pdf[i]);
        if (digit < 0)
            return;
        value = value * 16 + digit;
    }
    const auto alias = aliases.find(static_cast<char16_t>(value));
    if (alias == aliases.end())
        return;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(alias->second));
    // The new value has the same four digits, so the file keeps its length.
    pdf.replace(open + 1, 4, digits, 4);
}

/// Walks the tokens of one section of a text map: in a bfrange the values are the
/// tokens within "[...]" (a range given by one start value is left alone); in a bfchar
/// every second token is a value.
void applyToSection(std::string& pdf, std::size_t begin, std::size_t end, bool isRange,
                    const std::map<char16_t, char16_t>& aliases)
{
    bool inArray = false;
    int position = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = pdf[i];
        if (c == '[') {
            inArray = true;
        } else if (c == ']') {
            inArray = false;
            position = 0;
        } else if (c == '<') {
            const std::size_t close = pdf.find('>', i);
            if (close == std::string::npos || close >= end)
                return;
            // A bfrange line is "<lo> <hi> <dst>" or "<lo> <hi> [<v> ...]". Position counts tokens
            // outside arrays modulo 3, so a lone <dst> at position 2 is never changed. In bfchar,
            // "<src> <dst>" pairs make odd positions the values.
            if (isRange ? inArray : position % 2 == 1)
                replaceValue(pdf, i, close, aliases);
            if (!inArray)
                position = isRange ? (position + 1) % 3 : position + 1;
            i = close;
        }
    }
}

} // namespace

std::map<char16_t, char16_t> glyphAliases(const std::vector<QFont>& fonts, const QString& text)
{
    // Surrogate halves of the text are not marked, since they name no character alone.
    std::vector<bool> used(BmpSize);
    for (const QChar ch : text)
        used[ch.unicode()] = !ch.isSurrogate();

    // Surrogate positions get code point 0, so the font is still queried for all 65536 entries.
    std::vector<QChar> every(BmpSize);
    for (int uc = 0; uc < BmpSize; ++uc)
        every[static_cast<std::size_t>(uc)] = QChar(isSurrogate(uc) ? 0 : uc);

    std::map<char16_t, char16_t> aliases;
    for (const QFont& font : fonts) {
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid())
            continue;
        std::vector<quint32> glyphs(BmpSize);
        int count = BmpSize;
        // A font that cannot map all the entries is skipped.
        if (!raw.glyphIndexesForChars(every.data(), BmpSize, glyphs.data(), &count) || count != BmpSize)
            continue;
        // emplace keeps the first code point stored for each glyph, so a glyph shared by two
        // characters of the text keeps the lower one.
        std::unordered_map<quint32, char16_t> usedByGlyph;
        for (int uc = 1; uc < BmpSize; ++uc)
            if (used[static_cast<std::size_t>(uc)] && glyphs[static_cast<std::size_t>(uc)] != 0)
                usedByGlyph.emplace(glyphs[static_cast<std::size_t>(uc)], static_cast<char16_t>(uc));
        // The lowest code point of each glyph is the one Qt's map names.
        std::vector<bool> named(BmpSize);
        for (int uc = 1; uc < BmpSize; ++uc) {
            const quint32 glyph = glyphs[static_cast<std::size_t>(uc)];
            // Glyph 0 draws no character; glyphs above the BMP size would not fit the named table.
            if (glyph == 0 || glyph >= BmpSize || isSurrogate(uc) || named[glyph])
                continue;
            named[glyph] = true;
            const auto character = usedByGlyph.find(glyph);
            // When code points 0x2F70 and 0x793A share a glyph and only 0x793A is in the text,
            // 0x2F70 is met first, marks the glyph as named and is mapped to 0x793A. Across fonts,
            // the first alias found is kept.
            if (character != usedByGlyph.end() && character->second != uc && !used[static_cast<std::size_t>(uc)])
                aliases.emplace(static_cast<char16_t>(uc), character->second);
        }
    }
    return aliases;
}

void applyGlyphAliases(std::string& pdf, const std::map<char16_t, char16_t>& aliases)
{
    if (aliases.empty())
        return;
    for (const bool isRange : {true, false}) {
        const std::string_view open = isRange ? "beginbfrange" : "beginbfchar";
        const std::string_view close = isRange ? "endbfrange" : "endbfchar";
        // The search resumes at the section's end, so every section of every text map is rewritten
        // once.
        for (std::size_t at = pdf.find(open); at != std::string::npos; at = pdf.find(open, at)) {
            const std::size_t end = pdf.find(close, at);
            if (end == std::string::npos)
                break;
            applyToSection(pdf, at + open.size(), end, isRange, aliases);
            at = end;
        }
    }
}

} // namespace corvane::servermodule
