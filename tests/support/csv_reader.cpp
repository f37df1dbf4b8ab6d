/*
 * Parses a UTF-8 CSV file into records of unquoted fields, and throws std::runtime_error when the
 * text does not start with a byte-order mark or does not end with CR LF.
 */
#include "support/csv_reader.h"

#include "support/temp_dir.h"

#include <stdexcept>

namespace corvane::test {

std::vector<std::vector<std::string>> readCsv(const std::filesystem::path& file)
{
    std::string text = TempDir::read(file);
    // rfind at position 0 checks only the prefix. erase then drops the three mark bytes so they do
    // not become part of the first field.
    if (text.rfind("\xEF\xBB\xBF", 0) != 0)
        throw std::runtime_error(file.string() + " does not start with a byte-order mark");
    text.erase(0, 3);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote gives one quote and skips its partner, and a single
            // quote ends quoting. Commas and line breaks in between are kept as text.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // After a final CR LF both are empty, so leftover text such as "a,b" with no terminator
    // throws. A file holding only the mark returns no records.
    if (!field.empty() || !record.empty())
        throw std::runtime_error(file.string() + " does not end with CR LF");
    return records;
}

} // namespace corvane::test
