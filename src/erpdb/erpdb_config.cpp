/*
 * Builds an ErpDbConfig from the "ERP Database" section of the settings file. A section holding a
 * password key is refused first. The backend is then chosen, the data folder resolved against the
 * settings file's folder, and the PostgreSQL keys copied as text. The timeout and port are checked
 * last, and each bad value raises a ConfigError naming the key and the value.
 */
#include "erpdb/erpdb_config.h"

#include "erpdb/sql_text.h"
#include "platform/ini_file.h"
#include "platform/text.h"

#include <charconv>

namespace corvane::erpdb {

namespace {

std::filesystem::path resolve(const std::filesystem::path& base, const std::string& folder)
{
    std::filesystem::path path(folder);
    // Absolute folders stay as given; "Data" under base /srv/corvane becomes /srv/corvane/Data.
    return path.is_absolute() ? path : base / path;
}

} // namespace

const char* backendName(Backend backend)
{
    switch (backend) {
    case Backend::SQLite:
        return "SQLite";
    case Backend::PostgreSQL:
        return "PostgreSQL";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

ErpDbConfig ErpDbConfig::sqlite(std::filesystem::path dataFolder)
{
    ErpDbConfig config;
    config.backend = Backend::SQLite;
    config.dataFolder = std::move(dataFolder);
    return config;
}

ErpDbConfig ErpDbConfig::fromIni(const platform::IniFile& ini, const std::filesystem::path& baseFolder)
{
    const auto get = [&](std::string_view key) { return ini.value(ErpDbSection, key, ""); };
    // A lookup that yields a value for any of these keys raises, whatever that value is.
    for (const auto& key : {"Password", "PgPassword", "Pwd"}) {
        if (ini.value(ErpDbSection, key))
            throw ConfigError(std::string("[") + ErpDbSection + "] must not hold a password (key " + key
                              + "): use PGPASSFILE or peer authentication");
    }

    ErpDbConfig config;
    const std::string backend = get("Backend");
    // An empty or missing Backend means SQLite; "Postgres" is accepted as well as "PostgreSQL",
    // case-insensitively.
    if (backend.empty() || platform::equalsNoCase(backend, "SQLite"))
        config.backend = Backend::SQLite;
    else if (platform::equalsNoCase(backend, "PostgreSQL") || platform::equalsNoCase(backend, "Postgres"))
        config.backend = Backend::PostgreSQL;
    else
        throw ConfigError(std::string("[") + ErpDbSection + "] Backend = " + backend
                          + ": expected SQLite or PostgreSQL");

    const std::string folder = get("DataFolder");
    // Without DataFolder the default is "Data" next to the settings file.
    config.dataFolder = resolve(baseFolder, folder.empty() ? std::string("Data") : folder);

    PostgresParams& pg = config.postgres;
    pg.host = get("Host");
    pg.port = get("Port");
    pg.user = get("User");
    // An empty value keeps the default "postgres".
    if (const std::string maintenance = get("MaintenanceDb"); !maintenance.empty())
        pg.maintenanceDb = maintenance;
    pg.sslMode = get("SslMode");
    pg.readerRole = get("ReaderRole");

    if (const std::string timeout = get("OutsideSqlTimeoutMs"); !timeout.empty()) {
        int value = 0;
        const auto [end, ec] = std::from_chars(timeout.data(), timeout.data() + timeout.size(), value);
        // The whole text must parse as a positive int: "10s", "0" and "-5" fail, and an
        // out-of-range value fails through ec.
        if (ec != std::errc() || end != timeout.data() + timeout.size() || value <= 0)
            throw ConfigError(std::string("[") + ErpDbSection + "] OutsideSqlTimeoutMs = " + timeout
                              + ": expected a positive number of milliseconds");
        config.outsideSqlTimeoutMs = value;
    }
    // Port is checked only for digits: "5432" passes, "54a" fails, and an empty Port leaves
    // libpq's default.
    if (!pg.port.empty() && pg.port.find_first_not_of("0123456789") != std::string::npos)
        throw ConfigError(std::string("[") + ErpDbSection + "] Port = " + pg.port + ": expected a number");
    return config;
}

ErpDbConfig ErpDbConfig::load(const std::filesystem::path& settingsFile)
{
    // The settings file's own folder is the base for relative folders.
    return fromIni(platform::IniFile::load(settingsFile), settingsFile.parent_path());
}

} // namespace corvane::erpdb
