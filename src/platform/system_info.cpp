/*
 * Answers questions about the host, the user, standard folders, loaded modules and the locale,
 * each from the environment, libc or /proc. Folder results end with "/"; failures give an empty
 * string or a fixed default rather than an error. The code page and the date separator read the
 * locale variables directly instead of the process's current locale.
 */
#include "platform/system_info.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>
#include <vector>

#include <dlfcn.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

namespace corvane::platform {

namespace {

const char* firstSetVariable(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return nullptr;
}

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "zh_TW.Big5", "zh_TW@x", "zh_TW" name the territory; "zh_TWX" does not.
bool isLocaleOf(std::string_view locale, std::string_view languageTerritory)
{
    if (locale.size() < languageTerritory.size())
        return false;
    // Compared without case, so "ZH_tw.UTF-8" matches "zh_TW".
    for (size_t i = 0; i < languageTerritory.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(locale[i]))
            != std::tolower(static_cast<unsigned char>(languageTerritory[i])))
            return false;
    return locale.size() == languageTerritory.size() || locale[languageTerritory.size()] == '.'
        || locale[languageTerritory.size()] == '@';
}

// The separator of a strftime date format: the first character that is neither part of
// a conversion nor a letter, digit or blank. Bytes above ASCII are taken as letters
// ("%Y年%m月%d日" has no separator).
char separatorOfFormat(std::string_view format)
{
    // Example: "%d.%m.%Y" gives '.'; "%D" gives '/' through the check below.
    for (size_t i = 0; i < format.size(); ++i) {
        const auto c = static_cast<unsigned char>(format[i]);
        if (c == '%') {
            ++i;
            // Flags, width and the E or O modifier are skipped so that "%-d" does not yield '-'.
            while (i < format.size() && std::string_view("-_0^#").find(format[i]) != std::string_view::npos)
                ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                ++i;
            if (i < format.size() && (format[i] == 'E' || format[i] == 'O'))
                ++i;
            if (i < format.size() && format[i] == 'D') // %m/%d/%y
                return '/';
            if (i < format.size() && format[i] == 'F') // %Y-%m-%d
                return '-';
            continue;
        }
        if (c >= 0x80 || isAsciiAlnum(c) || std::isspace(c))
            continue;
        return static_cast<char>(c);
    }
    return '/';
}

std::string folderWithSeparator(const std::filesystem::path& folder)
{
    std::string text = folder.string();
    // "/tmp" gives "/tmp/", and an empty path gives "/".
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

} // namespace

std::string computerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The buffer has an extra zeroed byte and one less is passed, so the name stays terminated
    // even when truncated.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string loginName()
{
    char name[LOGIN_NAME_MAX + 1] = {};
    if (getlogin_r(name, sizeof name - 1) == 0 && name[0])
        return name;
    // No controlling terminal (a service, a test runner): the effective user's name.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may report no limit (-1), so a fixed size is used instead.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // found stays null when the user has no entry.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return {};
}

std::string tempFolder()
{
    const char* folder = firstSetVariable({"TMPDIR"});
    return folderWithSeparator(folder ? folder : "/tmp");
}

std::string userStateFolder()
{
    if (const char* state = firstSetVariable({"XDG_STATE_HOME"}))
        return folderWithSeparator(state);
    if (const char* home = firstSetVariable({"HOME"}))
        return folderWithSeparator(std::string(home) + "/.local/state");
    return {};
}

std::string runningProgramFolder()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return folderWithSeparator(program.parent_path());
}

std::string moduleFilePath(const void* address)
{
    Dl_info info{};
    link_map* module = nullptr;
    // RTLD_DL_LINKMAP also returns the link map entry, used below to recognise the main program.
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) || !info.dli_fname)
        return {};
    std::error_code error;
    // The program itself has no name of its own in the link map; dladdr reports it as it
    // was started (argv[0]), which may be a bare name.
    if (module && module->l_name && !*module->l_name) {
        const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error)
            return program.string();
    }
    // A relative name is made absolute against the working folder; on error the reported name is
    // returned as it is.
    const auto absolute = std::filesystem::absolute(std::filesystem::path(info.dli_fname), error);
    return error ? std::string(info.dli_fname) : absolute.string();
}

int systemCodePage()
{
    if (const char* forced = std::getenv("CORVANE_CODEPAGE"); forced && *forced) {
        char* end = nullptr;
        const long value = std::strtol(forced, &end, 10);
        // Only a whole decimal number from 1 to 65535 overrides: "936x" and "0" are ignored.
        if (*end == '\0' && value > 0 && value <= 65535)
            return static_cast<int>(value);
    }
    // LC_ALL wins over LC_CTYPE, which wins over LANG; for example "zh_TW.UTF-8" gives 950.
    const char* locale = firstSetVariable({"LC_ALL", "LC_CTYPE", "LANG"});
    if (!locale)
        return 437;
    for (const char* simplified : {"zh_CN", "zh_SG"})
        if (isLocaleOf(locale, simplified))
            return 936;
    for (const char* traditional : {"zh_TW", "zh_HK", "zh_MO"})
        if (isLocaleOf(locale, traditional))
            return 950;
    return 437;
}

char dateSeparator()
{
    // The date format is the time category's; setlocale is process-wide, so the locale
    // is built on its own and queried with nl_langinfo_l.
    const char* name = firstSetVariable({"LC_ALL", "LC_TIME", "LANG"});
    if (!name)
        return '/';
    // An unknown locale name makes newlocale fail, giving '/'.
    const locale_t locale = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return '/';
    const char* format = nl_langinfo_l(D_FMT, locale);
    // The format text belongs to the locale object, so it is read before freelocale.
    const char separator = separatorOfFormat(format ? format : "");
    freelocale(locale);
    return separator;
}

} // namespace corvane::platform
