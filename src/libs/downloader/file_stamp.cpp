/*
 * Decides from a remote file's stamp whether a local copy is stale. parseStamp reads the fixed
 * 14-digit UTC form into seconds since the epoch, and mustReplace compares that with the
 * modification time of the local file, found regardless of letter case.
 */
#include "libs/downloader/file_stamp.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <string>

#include <sys/stat.h>

namespace corvane::downloader {

std::optional<std::chrono::sys_seconds> parseStamp(std::string_view text)
{
    using namespace std::chrono;
    text = platform::trimmed(text);
    if (text.size() != 14)
        return std::nullopt;
    int fields[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    std::size_t at = 0;
    // Each character must be a digit: four for the year, then two each for month, day, hour,
    // minute and second.
    for (int i = 0; i < 6; ++i) {
        for (int digit = 0; digit < widths[i]; ++digit, ++at) {
            if (text[at] < '0' || text[at] > '9')
                return std::nullopt;
            fields[i] = fields[i] * 10 + (text[at] - '0');
        }
    }
    const year_month_day date{year(fields[0]), month(static_cast<unsigned>(fields[1])),
                              day(static_cast<unsigned>(fields[2]))};
    // A month 13 or a day 30 in February fails date.ok(); an hour of 24 or a minute or second of
    // 60 fails the checks after it.
    if (!date.ok() || fields[3] > 23 || fields[4] > 59 || fields[5] > 59)
        return std::nullopt;
    return sys_days(date) + hours(fields[3]) + minutes(fields[4]) + seconds(fields[5]);
}

bool mustReplace(std::string_view stamp, std::string_view localFile)
{
    // The module may write a name in another letter case than the file's.
    const auto file = platform::resolvePathNoCase(platform::normalizeSeparators(localFile));
    struct stat status {};
    if (!file || stat(file->c_str(), &status) != 0)
        return true;
    const auto wanted = parseStamp(stamp);
    // An unreadable stamp keeps a file that exists, since nothing shows that it is old.
    if (!wanted)
        return false;
    // The stamp counts whole seconds, so a file of the stamp's own second is current.
    return std::chrono::sys_seconds(std::chrono::seconds(status.st_mtim.tv_sec)) < *wanted;
}

} // namespace corvane::downloader
