#pragma once

#include "toolkit/export.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {

/// The old toolkit's edit masks, "mask;save;blank" (for example "9999/99/99;1; "):
///
/// - mask characters: L letter, A letter or digit, C any character, 0 digit (required);
///   l, a, c, 9 digit, # digit or sign (optional); "\" makes the next character a
///   literal; ">" upper case, "<" lower case, "<>" no case change from there on; "!" keeps
///   optional characters as leading blanks; "/" and ":" are the date and time separators
///   (Application's); "_" stands for a space; any other character is a literal.
/// - save field: "0" keeps the literals out of Text, anything else (or none) keeps them.
/// - blank field: the character an empty position shows ("_" when none is given).
///
/// The separators ";" count only within the last four characters, as the old toolkit
/// reads them. EditText is what the edit shows (literals and blank characters); Text is
/// what the program reads: the input characters with trailing blanks dropped (leading
/// ones under "!"), inner blanks as spaces and, when literals are saved, the literals put
/// back and the empty positions shown as spaces. The empty edit of "9999/99/99;1; " thus
/// has Text and EditText "    /  /  ".
class CORVANE_TOOLKIT_API EditMask {
public:
    EditMask() = default;
    explicit EditMask(std::u16string_view mask, char16_t dateSeparator = u'/', char16_t timeSeparator = u':');

    bool isMasked() const { return !m_positions.empty(); }
    const std::u16string& source() const { return m_source; }
    bool saveLiterals() const { return m_saveLiterals; }
    char16_t blank() const { return m_blank; }
    bool reverse() const { return m_reverse; }
    int length() const { return static_cast<int>(m_positions.size()); }

    bool isLiteral(int pos) const;
    char16_t literal(int pos) const;
    bool isRequired(int pos) const;
    /// Whether c may be typed at an input position (a space only where optional).
    bool accepts(int pos, char16_t c) const;
    /// c in the case the mask asks for at pos.
    char16_t applyCase(int pos, char16_t c) const;
    /// The first input position at or after pos, or -1.
    int nextInput(int pos) const;
    /// The last input position at or before pos, or -1.
    int previousInput(int pos) const;

    /// EditText of an empty edit: literals and blank characters.
    std::u16string blankTemplate() const;
    /// Text from EditText.
    std::u16string textOf(std::u16string_view editText) const;
    /// EditText for a Text the program sets: with saved literals the characters are
    /// matched against the mask (a literal in the text is taken where the mask has it),
    /// otherwise they fill the input positions in order; spaces show as blanks.
    std::u16string editTextOf(std::u16string_view text) const;
    /// EditText after the mask changed from old to this one: the input characters under
    /// the old mask, laid into this one.
    std::u16string reformat(std::u16string_view oldEditText, const EditMask& oldMask) const;
    /// The input characters of EditText (literals out, trailing blanks dropped, inner
    /// blanks as spaces).
    std::u16string strip(std::u16string_view editText) const;
    /// Lays input characters into the mask, literals in, missing positions as blank.
    std::u16string format(std::u16string_view input, char16_t blank) const;
    /// The first required position left blank, or -1 when EditText is complete.
    int firstInvalid(std::u16string_view editText) const;

private:
    enum class Kind { Literal, Letter, AlphaNumeric, Any, Digit, DigitOrSign };
    enum class Case { None, Upper, Lower };
    struct Position {
        Kind kind;
        bool required;
        Case letterCase;
        char16_t literal;
    };
    std::u16string m_source;
    std::vector<Position> m_positions;
    bool m_saveLiterals = true;
    char16_t m_blank = u'_';
    bool m_reverse = false;
};

} // namespace corvane::toolkit
