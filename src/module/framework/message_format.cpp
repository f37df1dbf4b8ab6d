/*
 * Expands %s-style placeholders in catalogue texts with string arguments, refusing anything it
 * does not understand. On a refusal the caller can show unformattedMessage's plain form instead.
 */
#include "module/framework/message_format.h"

namespace corvane::module {

namespace {
constexpr std::size_t MaxWidth = 1000;
}

std::optional<std::string> formatMessage(std::string_view format, const std::vector<std::string>& arguments)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone % at the end of the format is malformed and gives nullopt.
        if (++i >= format.size())
            return std::nullopt;
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        if (format[i] == '-') {
            left = true;
            ++i;
        }
        std::size_t width = 0;
        // The width is checked after each digit, so a long run of digits cannot overflow. For
        // example, '%1001s' stops at the fourth digit.
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            width = width * 10 + std::size_t(format[i] - '0');
            if (width > MaxWidth)
                return std::nullopt;
            ++i;
        }
        // Only s or S may end a placeholder. '%d', or a width with no conversion after it, gives
        // nullopt.
        if (i >= format.size() || (format[i] != 's' && format[i] != 'S'))
            return std::nullopt;
        if (next >= arguments.size())
            return std::nullopt;
        const std::string& argument = arguments[next++];
        // Example: argument 'ab' with width 5 gives a pad of 3, so '%5s' yields '   ab' and '%-5s'
        // yields 'ab   '. An argument longer than the width is never cut.
        const std::size_t pad = argument.size() < width ? width - argument.size() : 0;
        if (!left)
            out.append(pad, ' ');
        out += argument;
        if (left)
            out.append(pad, ' ');
    }
    // Arguments beyond the placeholders are left out, as the old formatting routine does.
    return out;
}

std::string unformattedMessage(std::string_view text, const std::vector<std::string>& arguments)
{
    // Example: text 'Saved' with arguments 'a' and 'b' gives 'Saved', then '\r', then 'a;b;'.
    std::string out(text);
    out += '\r';
    for (const std::string& argument : arguments)
        out += argument + ";";
    return out;
}

} // namespace corvane::module
