// Putting a range's bounds in order when the focus leaves the panel.
#include "module/controls/select_panel.h"

#include <QDate>

#include <charconv>
#include <cstdint>
#include <optional>

namespace corvane::module {

using namespace toolkit;

namespace {

// Strips every byte up to and including the space from both ends, so tabs and line breaks go too;
// the bytes of multibyte characters are above 0x7F and stay.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// A whole number in decimal with an optional sign, or nothing.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    // from_chars takes a leading minus but not a plus, so a plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be read: "12a", "" and numbers too large for 64 bits all give nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// An empty text counts as all digits, so a missing whole or fractional part passes the check in
// floatNormalForm.
bool allDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A float bound written again from its integer and fractional parts: without the blanks
// a mask leaves inside it and without leading zeros ("007.50" -> "7.50", ".5" -> "0.5").
// A text that is no number keeps its characters, blanks removed.
std::string floatNormalForm(std::string_view text, char16_t maskBlank)
{
    std::string compact;
    for (char c : text)
        if (c != ' ' && !(maskBlank < 0x80 && c == char(maskBlank)))
            compact += c;
    std::string_view rest = compact;
    std::string sign;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        if (rest.front() == '-')
            sign = "-";
        rest.remove_prefix(1);
    }
    const std::size_t dot = rest.find('.');
    std::string_view whole = rest.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    // A sign alone, a lone "." or a text such as "1.2.3" (fraction "2.3" is not all digits) comes
    // back compacted but otherwise unchanged.
    if (!allDigits(whole) || !allDigits(fraction) || (whole.empty() && fraction.empty()))
        return compact;
    // One digit always stays: "000" becomes "0".
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    // An empty whole part before a fraction becomes "0": "-.5" gives "-0.5".
    std::string out = sign + (whole.empty() ? std::string("0") : std::string(whole));
    if (!fraction.empty())
        out += "." + std::string(fraction);
    return out;
}

double decimalValue(std::string_view text)
{
    double value = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A bound that does not read completely as a number counts as 0 when the bounds are compared.
    return ec == std::errc() && end == text.data() + text.size() ? value : 0.0;
}

} // namespace

int TSelectPanel::ReadDateValue(std::string_view text) const
{
    const std::string_view t = trimmed(text);
    // A bound that shows only the mask's template reads as no date, and so does any text when
    // DateSign is empty.
    if (t.empty() || t == trimmed(m_blankMaskText) || m_dateSign.empty())
        return 0;
    const std::string_view sign = m_dateSign;
    int signs = 0;
    for (std::size_t at = t.find(sign); at != std::string_view::npos; at = t.find(sign, at + sign.size()))
        ++signs;
    // Occurrences are counted without overlap; a full date has two signs, a year and month one
    // (with "/", "2024/05").
    if (signs != 1 && signs != 2)
        return 0;

    std::string full(t);
    if (signs == 1) {
        // A year and month: the first of the month.
        switch (m_dateType) {
        case TDateType::YYYYMMDD:
        case TDateType::YYMMDD:
        // The day goes last: "2024/05" becomes "2024/05/01".
        case TDateType::YYYMMDD: full = std::string(t) + m_dateSign + "01"; break;
        case TDateType::MMDDYYYY:
            full = std::string(t.substr(0, 2)) + m_dateSign + "01" + std::string(t.substr(std::min<std::size_t>(2, t.size()), 5));
            break;
        // The day goes first: "05/2024" becomes "01/05/2024".
        case TDateType::DDMMYYYY: full = "01" + m_dateSign + std::string(t); break;
        // The text keeps its single sign, so the second search below fails and the result is 0.
        case TDateType::NoneCare: break;
        }
    }
    const std::size_t first = full.find(m_dateSign);
    const std::size_t second = first == std::string::npos ? std::string::npos : full.find(m_dateSign, first + sign.size());
    if (second == std::string::npos)
        return 0;
    const std::string_view all = full;
    const auto p1 = wholeNumber(trimmed(all.substr(0, first)));
    const auto p2 = wholeNumber(trimmed(all.substr(first + sign.size(), second - first - sign.size())));
    const auto p3 = wholeNumber(trimmed(all.substr(second + sign.size())));
    if (!p1 || !p2 || !p3)
        return 0;
    std::int64_t y = 0, m = 0, d = 0;
    switch (m_dateType) {
    case TDateType::YYYYMMDD: y = *p1, m = *p2, d = *p3; break;
    case TDateType::MMDDYYYY: y = *p3, m = *p1, d = *p2; break;
    case TDateType::DDMMYYYY: y = *p3, m = *p2, d = *p1; break;
    case TDateType::YYMMDD:
    case TDateType::YYYMMDD: y = *p1 + 1911, m = *p2, d = *p3; break; // Republic years
    case TDateType::NoneCare: return 0;
    }
    // This rough check rejects a month such as 13 and keeps the int casts in range; QDate then
    // rejects a day past the month's end, so "2023/02/30" reads 0.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    const QDate date{int(y), int(m), int(d)};
    // Julian day numbers are positive for every year from 1: 0 stays below every date.
    return date.isValid() ? int(date.toJulianDay()) : 0;
}

void TSelectPanel::OrderBounds()
{
    std::string b = m_beginEdit->text();
    std::string f = m_finalEdit->text();
    // A mask that begins with "!" keeps both bounds exactly as typed.
    if (!m_beginEdit->editMask().starts_with('!')) {
        b = std::string(trimmed(b));
        f = std::string(trimmed(f));
        // A mask pads the text to its template again: a trimmed template put back would
        // shift its literals ("    /  /  " would become "/  //  /  ").
        if (!m_beginEdit->isMasked()) {
            m_beginEdit->setText(b);
            m_finalEdit->setText(f);
        } else {
            // Masked edits keep their padded text, so the comparisons below use the untrimmed
            // bounds.
            b = m_beginEdit->text();
            f = m_finalEdit->text();
        }
    }
    // With only one bound given, nothing is exchanged.
    if (b.empty() || f.empty())
        return;
    // A bound that shows only the mask's blanks, or stands for no value, keeps its place.
    auto placeholder = [&] {
        return b == m_blankMaskText || f == m_blankMaskText
            || (m_useDiscard && (trimmed(b) == m_discard || trimmed(f) == m_discard));
    };
    bool exchange = false;
    switch (m_valueType) {
    case TValueType::String:
    // Text and time compare byte by byte: a begin of "pear" and a final of "apple" are exchanged.
    case TValueType::Time: exchange = !placeholder() && b > f; break;
    // No placeholder check here; a bound that is not a whole number counts as 0, so begin "5" and
    // final "abc" are exchanged.
    case TValueType::Number: exchange = wholeNumber(trimmed(f)).value_or(0) < wholeNumber(trimmed(b)).value_or(0); break;
    case TValueType::Date:
        if (!m_autoChangeDateSite || placeholder())
            break;
        // Without a DateType the text order decides; otherwise day numbers do, and an unreadable
        // date's 0 sorts before every real date.
        exchange = m_dateType == TDateType::NoneCare ? b > f : ReadDateValue(b) > ReadDateValue(f);
        break;
    case TValueType::Float: {
        // The blank is known only for a masked edit; otherwise only spaces are removed.
        const char16_t blank = m_beginEdit->mask().isMasked() ? m_beginEdit->mask().blank() : u' ';
        b = floatNormalForm(b, blank);
        f = floatNormalForm(f, blank);
        // Both bounds are written back in normal form even when they are not exchanged.
        m_beginEdit->setText(b);
        m_finalEdit->setText(f);
        exchange = decimalValue(f) < decimalValue(b);
        break;
    }
    // OtherMask bounds are never exchanged.
    case TValueType::OtherMask: break;
    }
    if (exchange) {
        m_beginEdit->setText(f);
        m_finalEdit->setText(b);
    }
}

} // namespace corvane::module
