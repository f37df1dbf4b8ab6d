/*
 * Builds a ServerSettings value from a parsed settings file, section by section, and checks each
 * value as it is read. The first bad value raises erpdb::ConfigError naming its section and key. A
 * missing key keeps the struct's default, because that default is passed in as the fallback.
 * Numbers go through numberSetting with a range for each key, and paths through pathSetting, which
 * anchors relative paths at the folder of the settings file. load passes fromIni that file and its
 * parent folder, and defaultSettingsFile finds the file through the registry.
 */
#include "appserver/server_settings.h"

#include "erpdb/db_name.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <charconv>
#include <limits>

namespace corvane::appserver {

namespace {

// An absent key gives the fallback, but a present key must be a whole decimal integer after
// trimming and lie within low to high inclusive. "8x" fails because parsing stops at 'x', "+5"
// fails because from_chars takes no plus sign, and a value too large for long long fails as out of
// range.
long long numberSetting(const platform::IniFile& ini, const char* key, long long fallback, long long low, long long high,
                        const char* section = ServerSection)
{
    const auto value = ini.value(section, key);
    if (!value)
        return fallback;
    const std::string_view text = platform::trimmed(*value);
    long long number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    // A key that is present but blank is an error; it does not fall back to the default.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || number < low || number > high)
        throw erpdb::ConfigError(std::string("[") + section + "] " + key + " must be a number from "
                                 + std::to_string(low) + " to " + std::to_string(high));
    return number;
}

// An absent or blank key gives an empty path, meaning unset. Separators are normalized before the
// absolute test, so "Log/appserver.log" with base B becomes B/Log/appserver.log.
std::filesystem::path pathSetting(const platform::IniFile& ini, const char* key, const std::filesystem::path& base,
                                  const char* section = ServerSection)
{
    const std::string value(platform::trimmed(ini.value(section, key, "")));
    if (value.empty())
        return {};
    const std::filesystem::path path(platform::normalizeSeparators(value));
    return path.is_absolute() ? path : base / path;
}

// Each fallback is the default of a fresh RunnerSettings, so the defaults live only in the struct.
RunnerSettings runnerSettings(const platform::IniFile& ini, const std::filesystem::path& base)
{
    RunnerSettings runner;
    const auto number = [&](const char* key, long long fallback, long long low, long long high) {
        return numberSetting(ini, key, fallback, low, high, RunnerSection);
    };
    runner.enabled = number("Enabled", 1, 0, 1) == 1;
    runner.workers = static_cast<int>(number("Workers", runner.workers, 1, 64));
    runner.pollSeconds = static_cast<int>(number("PollSeconds", runner.pollSeconds, 1, 3600));
    runner.timeLimitSeconds = static_cast<int>(number("TimeLimitSeconds", runner.timeLimitSeconds, 1, 24 * 3600));
    runner.leaseSeconds = static_cast<int>(number("LeaseSeconds", runner.leaseSeconds, 3, 24 * 3600));
    // Stored as 64 bits but capped at the largest 32-bit signed value.
    runner.productId = number("ProductID", runner.productId, 0, std::numeric_limits<std::int32_t>::max());
    // Compared as exact text after trimming, so "0936" is refused.
    runner.codePage = std::string(platform::trimmed(ini.value(RunnerSection, "CodePage", runner.codePage)));
    if (runner.codePage != "936" && runner.codePage != "950" && runner.codePage != "437")
        throw erpdb::ConfigError(std::string("[") + RunnerSection + "] CodePage must be 936, 950 or 437");
    runner.program = pathSetting(ini, "Program", base, RunnerSection);
    return runner;
}

// substr clamps at the text's length, so a text shorter than the prefix does not throw here.
bool beginsWithNoCase(std::string_view text, std::string_view prefix)
{
    return platform::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string textSetting(const platform::IniFile& ini, const char* section, const char* key)
{
    return std::string(platform::trimmed(ini.value(section, key, "")));
}

// Only the form of each value is checked here, not whether the relay or gateway answers.
NoticeSettings noticeSettings(const platform::IniFile& ini, const std::filesystem::path& base)
{
    NoticeSettings notices;
    const auto number = [&](const char* key, long long fallback, long long low, long long high) {
        return numberSetting(ini, key, fallback, low, high, NoticeSection);
    };
    const auto fail = [](const std::string& what) {
        return erpdb::ConfigError(std::string("[") + NoticeSection + "] " + what);
    };
    notices.mailRelay = textSetting(ini, NoticeSection, "MailRelay");
    if (!notices.mailRelay.empty() && !beginsWithNoCase(notices.mailRelay, "smtp://")
        && !beginsWithNoCase(notices.mailRelay, "smtps://"))
        throw fail("MailRelay must begin with smtp:// or smtps://");
    notices.mailFrom = textSetting(ini, NoticeSection, "MailFrom");
    // A sender address is required only when a relay is set, and its check is just that it
    // contains an '@'.
    if (!notices.mailRelay.empty() && notices.mailFrom.find('@') == std::string::npos)
        throw fail("MailFrom must be a mail address when MailRelay is set");
    notices.mailUser = textSetting(ini, NoticeSection, "MailUser");
    notices.mailPasswordFile = pathSetting(ini, "MailPasswordFile", base, NoticeSection);
    // Unlike the other keys, the fallback here is a literal 0 rather than the struct's default.
    notices.requireStartTls = number("RequireStartTls", 0, 0, 1) == 1;
    // The upper bound 1LL << 30 is 1073741824 bytes.
    notices.attachLimitBytes = number("AttachLimitBytes", notices.attachLimitBytes, 0, 1LL << 30);
    notices.reportLinkBase = textSetting(ini, NoticeSection, "ReportLinkBase");
    notices.smsGateway = textSetting(ini, NoticeSection, "SmsGateway");
    // The scheme is matched without case, but "{to}" and "{text}" must appear exactly as written.
    if (!notices.smsGateway.empty()
        && ((!beginsWithNoCase(notices.smsGateway, "http://")
             && !beginsWithNoCase(notices.smsGateway, "https://"))
            || notices.smsGateway.find("{to}") == std::string::npos
            || notices.smsGateway.find("{text}") == std::string::npos))
        throw fail("SmsGateway must be an http:// or https:// address holding {to} and {text}");
    const std::string method = textSetting(ini, NoticeSection, "SmsMethod");
    if (!method.empty() && !platform::equalsNoCase(method, "GET") && !platform::equalsNoCase(method, "POST"))
        throw fail("SmsMethod must be GET or POST");
    // A blank method means GET; only "POST", in any case, sets smsPost.
    notices.smsPost = platform::equalsNoCase(method, "POST");
    notices.retryLimit = static_cast<int>(number("RetryLimit", notices.retryLimit, 0, 20));
    notices.retryFirstSeconds = static_cast<int>(number("RetryFirstSeconds", notices.retryFirstSeconds, 1, 24 * 3600));
    notices.timeoutSeconds = static_cast<int>(number("TimeoutSeconds", notices.timeoutSeconds, 1, 3600));
    return notices;
}

} // namespace

ServerSettings ServerSettings::fromIni(const platform::IniFile& ini, const std::filesystem::path& baseFolder)
{
    ServerSettings settings;
    // The database backend is read from the same file before the server's own section.
    settings.database = erpdb::ErpDbConfig::fromIni(ini, baseFolder);
    settings.databaseName = std::string(platform::trimmed(ini.value(ServerSection, "Database", "DEMO")));
    try {
        // A name refused by checkDbName comes out as a ConfigError prefixed with the section, so
        // callers catch only one error type.
        erpdb::checkDbName(settings.databaseName);
    } catch (const erpdb::DbError& error) {
        throw erpdb::ConfigError(std::string("[") + ServerSection + "] Database: " + error.what());
    }
    settings.listen = std::string(platform::trimmed(ini.value(ServerSection, "Listen", "")));
    settings.threads = static_cast<int>(numberSetting(ini, "Threads", settings.threads, 1, 256));
    settings.sessionHours = static_cast<int>(numberSetting(ini, "SessionHours", settings.sessionHours, 1, 24 * 366));
    settings.maxSessionsPerUser =
        static_cast<int>(numberSetting(ini, "MaxSessionsPerUser", settings.maxSessionsPerUser, 1, 10000));
    // The five login limits share the range 1 to 1000000; each pair points into settings, so the
    // current default serves as the fallback.
    for (auto [key, value] : {std::pair{"LoginDelayAfter", &settings.loginDelayAfter},
                              std::pair{"LoginLockAfter", &settings.loginLockAfter},
                              std::pair{"LoginDelaySeconds", &settings.loginDelaySeconds},
                              std::pair{"PeerLoginDelayAfter", &settings.peerLoginDelayAfter},
                              std::pair{"PeerLoginLockAfter", &settings.peerLoginLockAfter}})
        *value = static_cast<int>(numberSetting(ini, key, *value, 1, 1000000));
    settings.loginLockMinutes =
        static_cast<int>(numberSetting(ini, "LoginLockMinutes", settings.loginLockMinutes, 1, 24 * 60 * 366));
    // Bounds 64 << 10 and 1 << 30 are 65536 and 1073741824 bytes; the range is checked before the
    // cast to size_t.
    settings.maxMessageBytes = static_cast<std::size_t>(
        numberSetting(ini, "MaxMessageBytes", static_cast<long long>(settings.maxMessageBytes), 64 << 10, 1 << 30));
    settings.certificateFile = pathSetting(ini, "CertificateFile", baseFolder);
    settings.privateKeyFile = pathSetting(ini, "PrivateKeyFile", baseFolder);
    settings.logFile = pathSetting(ini, "LogFile", baseFolder);
    settings.runner = runnerSettings(ini, baseFolder);
    settings.notices = noticeSettings(ini, baseFolder);
    settings.reportSite.listen = std::string(platform::trimmed(ini.value(ReportSiteSection, "Listen", "")));
    settings.reportSite.linkMinutes = static_cast<int>(
        numberSetting(ini, "LinkMinutes", settings.reportSite.linkMinutes, 1, 24 * 60, ReportSiteSection));
    // Checked after every other value, so a bad number elsewhere is reported first. Certificate
    // and key must be set both or neither.
    if (settings.certificateFile.empty() != settings.privateKeyFile.empty())
        throw erpdb::ConfigError(std::string("[") + ServerSection + "] CertificateFile and PrivateKeyFile go together");
    return settings;
}

ServerSettings ServerSettings::load(const std::filesystem::path& settingsFile)
{
    // The folder of the settings file becomes the base for its relative paths.
    return fromIni(platform::IniFile::load(settingsFile), settingsFile.parent_path());
}

std::optional<std::filesystem::path> ServerSettings::defaultSettingsFile()
{
    // No registry key, or a blank ServerPath, gives nullopt.
    const auto key = platform::RegistryKey::open(platform::CorvaneKeyPath);
    if (!key)
        return std::nullopt;
    const std::string folder = platform::normalizeSeparators(key->readString("ServerPath").value_or(""));
    if (platform::trimmed(folder).empty())
        return std::nullopt;
    // A match from findFileNoCase is used as found; otherwise the exact name under the folder is
    // returned, whether or not that file exists.
    if (auto file = platform::findFileNoCase(folder, "CorvaneS.ini"))
        return *file;
    return std::filesystem::path(folder) / "CorvaneS.ini";
}

} // namespace corvane::appserver
