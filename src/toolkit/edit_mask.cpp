/*
 * Parses an edit mask and converts between the stored text and the edit text shown in a masked
 * edit. The constructor turns the mask body into one Position per edit-text character, an input
 * position or a literal, and reads the save-literals flag and the blank character from the
 * optional fields after it. The other methods test single positions (what they accept, case, next
 * input) or map whole strings: strip() takes the input characters out of edit text, format() lays
 * input into the mask, and textOf(), editTextOf() and reformat() combine the two. A mask with no
 * positions leaves strings unchanged.
 */
#include "toolkit/edit_mask.h"

#include <QChar>

namespace corvane::toolkit {

EditMask::EditMask(std::u16string_view mask, char16_t dateSeparator, char16_t timeSeparator)
    : m_source(mask)
{
    // Field separators count only within the last four characters, and not after "\".
    const std::size_t n = mask.size();
    std::vector<std::size_t> separators;
    // Example: "000;0;_" has length 7, so indexes 3..6 are scanned and ";" is found at 3 and 5.
    // The body is "000", the literals are not saved and the blank is '_'.
    if (n >= 4)
        for (std::size_t i = n - 4; i < n; ++i)
            if (mask[i] == u';' && !(i > 0 && mask[i - 1] == u'\\' && !(i > 1 && mask[i - 2] == u'\\')))
                separators.push_back(i);
    std::u16string_view body = mask;
    if (!separators.empty()) {
        body = mask.substr(0, separators[0]);
        const std::size_t save = separators[0] + 1;
        // Only a '0' right after the first ";" turns off saving the literals; anything else keeps
        // it on.
        if (save < n && mask[save] == u'0')
            m_saveLiterals = false;
        if (separators.size() > 1 && separators[1] + 1 < n)
            m_blank = mask[separators[1] + 1];
    }
    // The case marker holds for every later input position until changed; each position keeps its
    // own case.
    Case letterCase = Case::None;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char16_t c = body[i];
        auto input = [&](Kind kind, bool required) { m_positions.push_back({kind, required, letterCase, 0}); };
        auto literal = [&](char16_t ch) { m_positions.push_back({Kind::Literal, false, Case::None, ch}); };
        switch (c) {
        case u'\\':
            // A trailing "\" is a literal backslash.
            if (i + 1 < body.size())
                literal(body[++i]);
            else
                literal(u'\\');
            break;
        case u'!': m_reverse = true; break;
        case u'>':
            letterCase = Case::Upper;
            break;
        case u'<':
            // "<>" turns case conversion off again.
            if (i + 1 < body.size() && body[i + 1] == u'>') {
                letterCase = Case::None;
                ++i;
            } else {
                letterCase = Case::Lower;
            }
            break;
        case u'L': input(Kind::Letter, true); break;
        case u'l': input(Kind::Letter, false); break;
        case u'A': input(Kind::AlphaNumeric, true); break;
        case u'a': input(Kind::AlphaNumeric, false); break;
        case u'C': input(Kind::Any, true); break;
        case u'c': input(Kind::Any, false); break;
        case u'0': input(Kind::Digit, true); break;
        case u'9': input(Kind::Digit, false); break;
        case u'#': input(Kind::DigitOrSign, false); break;
        // "/" and ":" become the separators given to the constructor, and "_" becomes a literal
        // space.
        case u'/': literal(dateSeparator); break;
        case u':': literal(timeSeparator); break;
        case u'_': literal(u' '); break;
        default: literal(c); break;
        }
    }
}

bool EditMask::isLiteral(int pos) const
{
    return pos >= 0 && pos < length() && m_positions[std::size_t(pos)].kind == Kind::Literal;
}

char16_t EditMask::literal(int pos) const
{
    return isLiteral(pos) ? m_positions[std::size_t(pos)].literal : 0;
}

bool EditMask::isRequired(int pos) const
{
    return pos >= 0 && pos < length() && m_positions[std::size_t(pos)].required;
}

bool EditMask::accepts(int pos, char16_t c) const
{
    if (pos < 0 || pos >= length() || isLiteral(pos))
        return false;
    const Position& p = m_positions[std::size_t(pos)];
    // A space or the blank character is accepted only at an optional position.
    if (c == u' ' || c == m_blank)
        return !p.required;
    const QChar q(c);
    switch (p.kind) {
    case Kind::Letter: return q.isLetter();
    case Kind::AlphaNumeric: return q.isLetterOrNumber();
    // Any printable character; control characters are refused.
    case Kind::Any: return c >= 0x20;
    case Kind::Digit: return c >= u'0' && c <= u'9';
    case Kind::DigitOrSign: return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
    case Kind::Literal: return false;
    }
    return false;
}

char16_t EditMask::applyCase(int pos, char16_t c) const
{
    if (pos < 0 || pos >= length())
        return c;
    switch (m_positions[std::size_t(pos)].letterCase) {
    case Case::Upper: return QChar(c).toUpper().unicode();
    case Case::Lower: return QChar(c).toLower().unicode();
    case Case::None: return c;
    }
    return c;
}

int EditMask::nextInput(int pos) const
{
    for (int i = std::max(pos, 0); i < length(); ++i)
        if (!isLiteral(i))
            return i;
    return -1;
}

int EditMask::previousInput(int pos) const
{
    // Starts at the last position when pos is beyond the end; -1 when no input position is at or
    // before pos.
    for (int i = std::min(pos, length() - 1); i >= 0; --i)
        if (!isLiteral(i))
            return i;
    return -1;
}

std::u16string EditMask::blankTemplate() const
{
    // Only literals and blanks: for "00-00" with blank '_' it gives "__-__".
    return format(std::u16string_view(), m_blank);
}

std::u16string EditMask::strip(std::u16string_view editText) const
{
    if (!isMasked())
        return std::u16string(editText);
    std::u16string out;
    // Literals are dropped by position. For "00-00" with blank '_', "12-3_" gives "123_", and the
    // trailing blank is trimmed to "123".
    for (std::size_t i = 0; i < editText.size(); ++i)
        if (!isLiteral(int(i)))
            out += editText[i];
    // A reverse mask fills from the right, so its unused blanks are leading; a normal mask's are
    // trailing.
    if (m_reverse) {
        std::size_t first = 0;
        while (first < out.size() && out[first] == m_blank)
            ++first;
        out.erase(0, first);
    } else {
        while (!out.empty() && out.back() == m_blank)
            out.pop_back();
    }
    // Blanks left in the middle become spaces.
    for (char16_t& c : out)
        if (c == m_blank)
            c = u' ';
    return out;
}

std::u16string EditMask::format(std::u16string_view input, char16_t blank) const
{
    if (!isMasked())
        return std::u16string(input);
    const int n = length();
    std::u16string out(std::size_t(n), blank);
    // A normal mask fills input positions left to right. Extra input is dropped, and unfilled
    // positions keep the blank.
    if (!m_reverse) {
        std::size_t next = 0;
        for (int i = 0; i < n; ++i) {
            if (isLiteral(i))
                out[std::size_t(i)] = literal(i);
            else if (next < input.size())
                out[std::size_t(i)] = input[next++];
        }
    } else {
        // A reverse mask fills from the right with the end of the input: "00-00" with "123" and
        // blank '_' gives "_1-23".
        std::size_t remaining = input.size();
        for (int i = n - 1; i >= 0; --i) {
            if (isLiteral(i))
                out[std::size_t(i)] = literal(i);
            else if (remaining > 0)
                out[std::size_t(i)] = input[--remaining];
        }
    }
    return out;
}

std::u16string EditMask::textOf(std::u16string_view editText) const
{
    if (!isMasked())
        return std::u16string(editText);
    const std::u16string input = strip(editText);
    // With saved literals the text keeps them and blanks become spaces ("12-3_" gives "12-3 ");
    // otherwise only the input characters ("123").
    return m_saveLiterals ? format(input, u' ') : input;
}

std::u16string EditMask::editTextOf(std::u16string_view text) const
{
    if (!isMasked())
        return std::u16string(text);
    std::u16string out;
    if (m_saveLiterals && !m_reverse) {
        out.assign(std::size_t(length()), m_blank);
        std::size_t next = 0;
        for (int i = 0; i < length(); ++i) {
            if (isLiteral(i)) {
                out[std::size_t(i)] = literal(i);
                // A text character is consumed at a literal position only if it equals that
                // literal, so "12-34" and "1234" both give "12-34".
                if (next < text.size() && text[next] == literal(i))
                    ++next;
            } else if (next < text.size()) {
                out[std::size_t(i)] = text[next++];
            }
        }
    } else {
        std::u16string input;
        // Any character equal to some non-space literal of the mask is dropped wherever it stands,
        // before the text is laid in from the right.
        if (m_saveLiterals) { // reverse masks: the literals of the text are dropped first
            for (char16_t c : text) {
                bool isMaskLiteral = false;
                for (int i = 0; i < length(); ++i)
                    if (isLiteral(i) && literal(i) == c && c != u' ')
                        isMaskLiteral = true;
                if (!isMaskLiteral)
                    input += c;
            }
        } else {
            input = std::u16string(text);
        }
        out = format(input, m_blank);
    }
    // Spaces at input positions are shown as the blank character.
    for (int i = 0; i < length(); ++i)
        if (!isLiteral(i) && out[std::size_t(i)] == u' ')
            out[std::size_t(i)] = m_blank;
    return out;
}

std::u16string EditMask::reformat(std::u16string_view oldEditText, const EditMask& oldMask) const
{
    // The input characters are taken out with the old mask and laid into this one, so a mask
    // change keeps what was typed.
    const std::u16string input = oldMask.isMasked() ? oldMask.strip(oldEditText) : std::u16string(oldEditText);
    if (!isMasked())
        return input;
    std::u16string out = format(input, m_blank);
    for (int i = 0; i < length(); ++i)
        if (!isLiteral(i) && out[std::size_t(i)] == u' ')
            out[std::size_t(i)] = m_blank;
    return out;
}

// Only that required positions are filled is checked, not the kind of character. A position past
// the end of the text counts as blank; -1 means all are filled.
int EditMask::firstInvalid(std::u16string_view editText) const
{
    for (int i = 0; i < length(); ++i) {
        if (!isRequired(i))
            continue;
        const char16_t c = std::size_t(i) < editText.size() ? editText[std::size_t(i)] : m_blank;
        if (c == m_blank || c == u' ')
            return i;
    }
    return -1;
}

} // namespace corvane::toolkit
