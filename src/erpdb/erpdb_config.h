#pragma once

#include "erpdb/connection.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace corvane::platform {
class IniFile;
}

namespace corvane::erpdb {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Connection parameters of the PostgreSQL server. There is deliberately no password:
/// libpq takes it from PGPASSFILE / ~/.pgpass, or the server uses peer authentication.
struct PostgresParams {
    std::string host;              ///< host name, or the folder of the server's unix socket; "" = libpq default
    std::string port;              ///< "" = libpq default
    std::string user;              ///< "" = libpq default (the login name)
    std::string maintenanceDb = "postgres"; ///< where databases are created and looked up
    std::string sslMode;           ///< libpq sslmode; "" = libpq default
    /// Role under which outside SQL (the counter's SIMPLESQL) runs; "" = the login role.
    /// Give it SELECT on every table but user_credentials (corvane-erpdb grant-reader).
    std::string readerRole;
};

/// Where the company databases live. Read from section "ERP Database" of the server
/// settings file "CorvaneS.ini":
///
///     [ERP Database]
///     Backend = SQLite            ; or PostgreSQL
///     DataFolder = Data           ; SQLite: folder of <DbName>.sqlite, relative to the file
///     Host = /run/postgresql      ; PostgreSQL only, as the keys of PostgresParams
///     Port = 5432
///     User = corvane
///     MaintenanceDb = postgres
///     SslMode = prefer
///     ReaderRole = corvane_reader
///     OutsideSqlTimeoutMs = 10000 ; both backends
struct ErpDbConfig {
    Backend backend = Backend::SQLite;
    std::filesystem::path dataFolder;
    PostgresParams postgres;
    /// Limit for one SELECT from outside (SIMPLESQL), both backends.
    int outsideSqlTimeoutMs = 10000;

    static ErpDbConfig sqlite(std::filesystem::path dataFolder);
    /// Reads the section; relative folders are taken from `baseFolder` (the settings
    /// file's folder). Raises ConfigError for an unknown backend, a bad number, or a
    /// password key (passwords never live in the settings file).
    static ErpDbConfig fromIni(const platform::IniFile& ini, const std::filesystem::path& baseFolder);
    /// Loads the settings file; a missing file gives SQLite in "<its folder>/Data".
    static ErpDbConfig load(const std::filesystem::path& settingsFile);
};

inline constexpr const char* ErpDbSection = "ERP Database";

const char* backendName(Backend backend);

} // namespace corvane::erpdb
