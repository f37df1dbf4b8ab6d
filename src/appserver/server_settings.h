#pragma once

#include "erpdb/erpdb_config.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane::platform {
class IniFile;
}

namespace corvane::appserver {

/// The application server's settings: section "Application Server" of the server
/// settings file "CorvaneS.ini", and its section "ERP Database" for the backend:
///
///     [Application Server]
///     Database = DEMO              ; the company database of schemes, requests, sessions
///     Listen = 0.0.0.0:211         ; corvane-appserver only; default: the client settings
///     Threads = 8                  ; calls working on the database at once (pooled connections)
///     SessionHours = 12            ; how long a login stays valid
///     MaxSessionsPerUser = 10      ; a further login ends the user's oldest session
///     LoginDelayAfter = 3          ; failed logins of a user before each next waits
///     LoginDelaySeconds = 1        ; the first wait; each further failure doubles it
///     LoginLockAfter = 10          ; failed logins of a user before it is locked
///     PeerLoginDelayAfter = 30     ; the same for the failed logins from one address
///     PeerLoginLockAfter = 100
///     LoginLockMinutes = 15        ; how long a lock lasts; older failures are forgotten
///     MaxMessageBytes = 4194304    ; largest wire message either way
///     CertificateFile = server.pem ; TLS when set (with PrivateKeyFile), relative to the file
///     PrivateKeyFile = server.key
///     LogFile = Log/appserver.log  ; default: standard error for corvane-appserver, none in-process
/// Section "Job Runner" of the same file: the runner that runs the stored jobs.
///
///     [Job Runner]
///     Enabled = 1                  ; corvane-appserver runs jobs (0: it only stores them)
///     Workers = 2                  ; jobs run at once by this server
///     PollSeconds = 2              ; how often it looks for due runs stored by others
///     TimeLimitSeconds = 1800      ; a run still going then is stopped and fails
///     LeaseSeconds = 60            ; a run whose server has not said it lives for this long
///                                  ; was left by a dead server and is run again, once
///     CodePage = 936               ; the language of the jobs' reports and messages
///     ProductID = 9                ; the product the run array names
///     Program = /usr/lib/.../corvane-jobrun  ; the helper that runs a module; default beside
///                                  ; the server's own files
struct RunnerSettings {
    bool enabled = true;
    int workers = 2;
    int pollSeconds = 2;
    int timeLimitSeconds = 1800;
    int leaseSeconds = 60;
    std::string codePage = "936";
    std::int64_t productId = 9;
    std::filesystem::path program;
};

/// Section "Notices" of the same file: where the completion notices of the runs go.
///
///     [Notices]
///     MailRelay = smtp://mail.example.com:25  ; smtp:// (STARTTLS when offered) or smtps://;
///                                  ; none: mails are recorded as failed
///     MailFrom = erp@example.com   ; the sender address
///     MailUser = erp               ; a login at the relay, when it wants one; its password
///     MailPasswordFile = mail.pw   ; comes from this file (mode 0600, first line), else from
///                                  ; the environment variable CORVANE_MAIL_PASSWORD
///     RequireStartTls = 0          ; 1: never send over smtp:// without STARTTLS
///     AttachLimitBytes = 5242880   ; report files smaller in all are attached, else named
///     ReportLinkBase = https://reports.example.com/r/  ; named as this + the report key
///     SmsGateway = http://sms.example.com/send?to={to}&text={text}  ; values percent-encoded
///     SmsMethod = GET              ; or POST: the part after "?" is the form body
///     RetryLimit = 4               ; a failed mail or short message is tried this often again
///     RetryFirstSeconds = 60       ; after this pause, each next pause twice as long
///     TimeoutSeconds = 60          ; the longest one delivery may take
struct NoticeSettings {
    std::string mailRelay;
    std::string mailFrom;
    std::string mailUser;
    std::filesystem::path mailPasswordFile;
    bool requireStartTls = false;
    std::int64_t attachLimitBytes = 5 << 20;
    std::string reportLinkBase;
    std::string smsGateway;
    bool smsPost = false;
    int retryLimit = 4;
    int retryFirstSeconds = 60;
    int timeoutSeconds = 60;
};

/// Section "Report Site" of the same file: the web report site of corvane-appserver.
///
///     [Report Site]
///     Listen = 127.0.0.1:8088      ; serves the prepared web reports there; no site when unset
///     LinkMinutes = 10             ; how far a page address's SendKey may lie from this
///                                  ; server's clock before the link counts as expired
struct ReportSiteSettings {
    std::string listen;
    int linkMinutes = 10;
};

struct ServerSettings {
    erpdb::ErpDbConfig database;
    std::string databaseName = "DEMO";
    std::string listen;
    int threads = 8;
    int sessionHours = 12;
    int maxSessionsPerUser = 10;
    int loginDelayAfter = 3;
    int loginLockAfter = 10;
    int loginDelaySeconds = 1;
    int peerLoginDelayAfter = 30;
    int peerLoginLockAfter = 100;
    int loginLockMinutes = 15;
    std::size_t maxMessageBytes = 4u << 20;
    std::filesystem::path certificateFile;
    std::filesystem::path privateKeyFile;
    std::filesystem::path logFile;
    RunnerSettings runner;
    NoticeSettings notices;
    ReportSiteSettings reportSite;

    /// Reads the sections; relative paths are taken from `baseFolder`. Raises
    /// erpdb::ConfigError for a value that is not valid.
    static ServerSettings fromIni(const platform::IniFile& ini, const std::filesystem::path& baseFolder);
    /// Loads the file; a missing file gives the defaults (SQLite below its folder).
    static ServerSettings load(const std::filesystem::path& settingsFile);
    /// "CorvaneS.ini" in the registry's ServerPath; nullopt when the registry has none.
    static std::optional<std::filesystem::path> defaultSettingsFile();
};

inline constexpr const char* ServerSection = "Application Server";
inline constexpr const char* RunnerSection = "Job Runner";
inline constexpr const char* NoticeSection = "Notices";
inline constexpr const char* ReportSiteSection = "Report Site";

} // namespace corvane::appserver
