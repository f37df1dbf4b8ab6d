/*
 * Encodes and decodes the one-line JSON answer that corvane-jobrun writes and the executor reads.
 * encodeAnswer builds the object by hand around the Variant codec's quoting of the two texts.
 * decodeAnswer walks it back with AnswerReader, a small cursor that skips whitespace before each
 * token and hands quoted texts to the same codec to unescape. Only the shape encodeAnswer writes
 * is accepted: the three keys, in any order, each exactly once.
 */
#include "appserver/runner/jobrun_protocol.h"

#include "platform/unicode.h"

#include <charconv>

namespace corvane::appserver::jobrun {
namespace {

std::string jsonText(const std::string& text)
{
    // The codec writes a text that is not UTF-8 as bytes, which the reader below does not take.
    const std::string valid = platform::isValidUtf8(text) ? text : platform::utf16ToUtf8(platform::utf8ToUtf16(text));
    return variantToJson(Variant(valid));
}

/// A reader of one flat object of texts and integers, enough for the answer.
class AnswerReader {
public:
    explicit AnswerReader(std::string_view text) : m_text(text) {}

    bool expect(char c)
    {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    bool peek(char c)
    {
        skipSpace();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }
    bool atEnd()
    {
        skipSpace();
        return m_pos == m_text.size();
    }

    std::optional<std::string> text()
    {
        skipSpace();
        const std::size_t start = m_pos;
        if (start >= m_text.size() || m_text[start] != '"')
            return std::nullopt;
        std::size_t end = start + 1;
        while (end < m_text.size() && m_text[end] != '"')
            end += m_text[end] == '\\' ? 2 : 1;
        if (end >= m_text.size())
            return std::nullopt;
        m_pos = end + 1;
        try {
            // The codec decodes the escapes and checks the UTF-8.
            const Variant value = variantFromJson(m_text.substr(start, m_pos - start));
            if (const std::string* decoded = value.asText())
                return *decoded;
        } catch (const VariantCodecError&) {
        }
        return std::nullopt;
    }

    std::optional<std::int32_t> integer()
    {
        skipSpace();
        std::int32_t value = 0;
        const char* first = m_text.data() + m_pos;
        const char* last = m_text.data() + m_text.size();
        // from_chars takes a leading minus but no plus, and a number beyond int32 fails with
        // result_out_of_range; both end in nullopt.
        const auto [end, failed] = std::from_chars(first, last, value);
        if (failed != std::errc())
            return std::nullopt;
        m_pos += static_cast<std::size_t>(end - first);
        return value;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size()
               && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

std::string encodeAnswer(const Answer& answer)
{
    return "{\"result\":" + std::to_string(answer.result) + ",\"error\":" + jsonText(answer.error)
           + ",\"message\":" + jsonText(answer.message) + "}\n";
}

std::optional<Answer> decodeAnswer(std::string_view text)
{
    AnswerReader reader(text);
    if (!reader.expect('{'))
        return std::nullopt;
    Answer answer;
    bool hasResult = false, hasError = false, hasMessage = false;
    // An empty object skips the loop but still fails below, since all three keys are required.
    if (!reader.peek('}')) {
        do {
            const std::optional<std::string> key = reader.text();
            if (!key || !reader.expect(':'))
                return std::nullopt;
            if (*key == "result") {
                const auto result = reader.integer();
                // A repeated key refuses the whole answer rather than letting the later value win.
                if (!result || hasResult)
                    return std::nullopt;
                answer.result = *result;
                hasResult = true;
            } else if (*key == "error" || *key == "message") {
                bool& seen = *key == "error" ? hasError : hasMessage;
                auto value = reader.text();
                if (!value || seen)
                    return std::nullopt;
                (*key == "error" ? answer.error : answer.message) = std::move(*value);
                seen = true;
            } else {
                return std::nullopt;
            }
        } while (reader.expect(','));
    }
    // Any text after the closing brace other than whitespace, such as encodeAnswer's newline,
    // refuses the answer.
    if (!reader.expect('}') || !reader.atEnd() || !hasResult || !hasError || !hasMessage)
        return std::nullopt;
    return answer;
}

} // namespace corvane::appserver::jobrun
