/*
 * Implements the shared text and value helpers declared alongside. They split tokens at a
 * separator string, and replace substrings with guards against endless rewriting. They join a
 * counted Variant array with chr(3) after each field, map button names to Chinese captions, and
 * parse decimals strictly. ReplaceAll picks one of two private strategies, depending on whether
 * the new text contains the old one.
 */
#include "module/env/text_routines.h"

#include "platform/codepage.h"
#include "platform/text.h"

#include <charconv>
#include <system_error>

namespace corvane::module {

namespace {

// Written after the prefix and after every field by JoinCounted.
constexpr char16_t FieldEnd = u'\x03';

// A rewrite that keeps making new occurrences (old "ab", new "bba") would never end or
// grow without bound; past these limits the text is returned as it stands.
constexpr std::size_t MaxReplacements = 1u << 20;
constexpr std::size_t MaxGrowth = 1u << 20;

std::string replaceRepeatedly(std::string text, std::string_view oldText, std::string_view newText)
{
    // The growth cap scales with the input: a 10-byte text may reach 40 + 2^20 bytes before the
    // loop stops.
    const std::size_t limit = text.size() * 4 + MaxGrowth;
    std::size_t from = 0;
    for (std::size_t count = 0; count < MaxReplacements; ++count) {
        // The search restarts just before the last replacement. With old "ab" and new "b", "aab"
        // becomes "ab", and the next search from 0 replaces that too, leaving "b".
        const std::size_t pos = text.find(oldText, from);
        if (pos == std::string::npos)
            break;
        text.replace(pos, oldText.size(), newText);
        if (text.size() > limit)
            break;
        // Nothing before pos changed: a new first occurrence can only start where it
        // would overlap the replacement.
        from = pos >= oldText.size() - 1 ? pos - (oldText.size() - 1) : 0;
    }
    return text;
}

// When the new text holds the old one, rescanning would never end: each occurrence of
// the input is replaced once instead.
std::string replaceOnce(std::string_view text, std::string_view oldText, std::string_view newText)
{
    std::string result;
    std::size_t from = 0;
    // Searches resume in the input after each match, so text produced by newText is never searched
    // again: old "a" and new "aa" turn "aba" into "aabaa".
    for (std::size_t pos; (pos = text.find(oldText, from)) != std::string_view::npos; from = pos + oldText.size()) {
        result.append(text.substr(from, pos - from));
        result.append(newText);
    }
    result.append(text.substr(from));
    return result;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [sign] digits [. [digits]] | [sign] . digits, then an optional exponent.
bool isDecimalNumber(std::string_view s)
{
    // Accepts "+1.", ".5e-3" and "1e5". Rejects "." (no digits), "1e" (no exponent digits),
    // "1.2.3" (characters left over) and "e5".
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == s.size();
}

} // namespace

std::string GetToken(std::string_view text, std::string_view separator, int index)
{
    // Fields are numbered from 1. An empty separator makes the whole text the only field.
    if (index < 1)
        return {};
    if (separator.empty())
        return index == 1 ? std::string(text) : std::string();
    std::size_t start = 0;
    // Each pass skips one separator. "a,b,,c" with "," and index 3 starts at byte 4 and ends at
    // once, giving "", while index 4 gives "c".
    for (int field = 1; field < index; ++field) {
        const std::size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos)
            return {};
        start = pos + separator.size();
    }
    const std::size_t end = text.find(separator, start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int CountTokens(std::string_view text, std::string_view separator)
{
    // An empty text has no fields, but a non-empty one without separators has one. "a," counts 2,
    // because the trailing separator ends an empty field.
    if (text.empty())
        return 0;
    int count = 1;
    if (separator.empty())
        return count;
    // Each search starts after the previous match, so overlapping separators count once: "aaa"
    // with "aa" gives 2.
    for (std::size_t pos = text.find(separator); pos != std::string_view::npos;
         pos = text.find(separator, pos + separator.size()))
        ++count;
    return count;
}

std::string SplitFirst(std::string& text, std::string_view separator)
{
    // An empty separator counts as none found, so the whole text is taken.
    const std::size_t pos = separator.empty() ? std::string::npos : text.find(separator);
    if (pos == std::string::npos) {
        // Clearing after the move leaves `text` empty whatever state the move left it in.
        std::string head = std::move(text);
        text.clear();
        return head;
    }
    std::string head = text.substr(0, pos);
    text.erase(0, pos + separator.size());
    return head;
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText, bool trim)
{
    std::string result;
    // Texts that are equal ignoring case are left alone, so "abc" to "ABC" changes nothing. When
    // newText contains oldText, repeated rescans would never end, so each input occurrence is
    // replaced once instead.
    if (oldText.empty() || platform::equalsNoCase(oldText, newText))
        result = text;
    else if (newText.find(oldText) != std::string_view::npos)
        result = replaceOnce(text, oldText, newText);
    else
        result = replaceRepeatedly(std::string(text), oldText, newText);
    // Trimming comes only after all replacing, so blanks made by the replacement at either end are
    // also removed.
    return trim ? std::string(platform::trimmedControls(result)) : result;
}

std::u16string JoinCounted(std::string_view prefix, const Variant& array)
{
    try {
        // The prefix is converted from UTF-8 before the fields are appended in wide form.
        std::u16string result = platform::utf8ToUtf16(prefix);
        result += FieldEnd;
        const Variant& countElement = array.at(0);
        result += countElement.toWideText();
        result += FieldEnd;
        // Element 0 is both written out and used as the count. With element 0 = 2 and elements "x"
        // and "y", the result is prefix, chr(3), "2", chr(3), "x", chr(3), "y", chr(3).
        const std::int64_t count = countElement.toInteger();
        for (std::int64_t i = 1; i <= count; ++i) {
            // at() raises past the high bound, so a count larger than the array ends here
            result += array.at(static_cast<std::int32_t>(i)).toWideText();
            result += FieldEnd;
        }
        return result;
    } catch (...) {
        return {};
    }
}

std::string ButtonCaption(std::string_view name)
{
    static constexpr std::pair<std::string_view, std::string_view> captions[] = {
        {"Yes", "是(&Y)"},        {"No", "否(&N)"},        {"OK", "确定"},
        {"Cancel", "取消"},       {"Abort", "中断(&A)"},   {"Retry", "重试(&R)"},
        {"Ignore", "忽略(&I)"},   {"All", "全部(&A)"},     {"NoToAll", "全否(&o)"},
        {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
    };
    // Exact, case-sensitive match on the English name, so "retry" comes back unchanged.
    for (const auto& [english, caption] : captions) {
        if (name == english)
            return std::string(caption);
    }
    return std::string(name);
}

double TextToFloatDef(std::string_view text, double fallback)
{
    // Trimming first allows blanks around the number. The grammar check then rejects forms that
    // std::from_chars would take, such as "inf" or "nan".
    std::string_view s = platform::trimmedControls(text);
    if (!isDecimalNumber(s))
        return fallback;
    // std::from_chars does not accept a leading '+', so it is removed here.
    if (s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A value beyond double's range makes std::from_chars report an error, which gives the
    // fallback.
    if (error != std::errc() || end != s.data() + s.size())
        return fallback;
    return value;
}

bool IsLoopbackAddress(std::string_view address)
{
    return address == "127.0.0.1";
}

Variant VarIfThen(bool flag, const Variant& whenTrue, const Variant& whenFalse)
{
    return flag ? whenTrue : whenFalse;
}

bool VarIsBlank(const Variant& value)
{
    return value.isBlank();
}

} // namespace corvane::module
