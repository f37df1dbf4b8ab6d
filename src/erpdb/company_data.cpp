/*
 * Reads and changes company records on one Connection: settings, message texts in three languages,
 * named counters, and users' credentials and active state. Setting a password and deactivating a
 * user both delete the user's sessions. setUserPassword opens no transaction of its own, while
 * setUserActive and nextCounterValue each open one. A caller that wants the hash and the session
 * change together therefore wraps setUserPassword, as the command-line tool does.
 */
#include "erpdb/company_data.h"

#include "erpdb/connection.h"
#include "erpdb/password.h"
#include "erpdb/server_records.h"

#include <ctime>

namespace corvane::erpdb {

namespace {

// Formats UTC as "YYYY-MM-DD HH:MM:SS", whose text order is time order; recentPasswordHash relies
// on this when sorting changed_at.
std::string utcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace

std::optional<std::vector<Setting>> systemSettings(Connection& connection, std::string_view companyId)
{
    const Params key{std::string(companyId)};
    // The existence check keeps an unknown company (nullopt) apart from a known one with no
    // settings (an empty list).
    if (connection.query("SELECT company_id FROM companies WHERE company_id = $1", key).empty())
        return std::nullopt;
    const ResultSet rows = connection.query(
        "SELECT setting_name, setting_value FROM system_settings WHERE company_id = $1 ORDER BY setting_name", key);
    std::vector<Setting> settings;
    settings.reserve(rows.rows.size());
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        settings.emplace_back(rows.text(i, 0), rows.text(i, 1));
    return settings;
}

TextLanguage languageOfCodePage(std::string_view codePage)
{
    if (codePage == "936")
        return TextLanguage::Simplified;
    if (codePage == "950")
        return TextLanguage::Traditional;
    return TextLanguage::English;
}

std::optional<std::string> messageText(Connection& connection, char type, int number, TextLanguage language)
{
    const ResultSet rows = connection.query(
        "SELECT text_chs, text_cht, text_eng FROM messages WHERE msg_type = $1 AND msg_number = $2",
        {std::string(1, type), std::int64_t{number}});
    if (rows.empty())
        return std::nullopt;
    const std::size_t column = language == TextLanguage::Traditional ? 1 : language == TextLanguage::English ? 2 : 0;
    std::string text = rows.text(0, column);
    // An empty text in the chosen language falls back to the Simplified column, which may itself
    // be empty. nullopt comes only when no row matches.
    return text.empty() ? rows.text(0, 0) : text;
}

std::int64_t nextCounterValue(Connection& connection, std::string_view name)
{
    Transaction transaction(connection, TransactionKind::Exclusive);
    // Creates the counter at 0 when it is missing, so its first call returns 1. The insert, the
    // increment and the read all run inside the one exclusive transaction.
    connection.execute("INSERT INTO counters (counter_name, last_value) VALUES ($1, 0)"
                       " ON CONFLICT (counter_name) DO NOTHING",
                       {std::string(name)});
    const ResultSet rows = connection.query(
        "UPDATE counters SET last_value = last_value + 1 WHERE counter_name = $1 RETURNING last_value",
        {std::string(name)});
    transaction.commit();
    return std::stoll(rows.text(0, 0));
}

bool setUserPassword(Connection& connection, std::string_view userId, std::string_view password, int iterations,
                     PasswordSetBy setBy)
{
    // This check ignores the active flag, so an inactive user can still be given a password.
    // must_change becomes "Y" only when an administrator sets the password.
    if (connection.query("SELECT 1 FROM users WHERE user_id = $1", {std::string(userId)}).empty())
        return false;
    const std::string hash = hashPassword(password, iterations);
    connection.execute("INSERT INTO user_credentials (user_id, password_hash, changed_at, must_change)"
                       " VALUES ($1, $2, $3, $4)"
                       " ON CONFLICT (user_id) DO UPDATE SET password_hash = excluded.password_hash,"
                       " changed_at = excluded.changed_at, must_change = excluded.must_change",
                       {std::string(userId), hash, utcNow(),
                        std::string(setBy == PasswordSetBy::Administrator ? "Y" : "N")});
    deleteUserSessions(connection, userId);
    return true;
}

bool setUserActive(Connection& connection, std::string_view userId, bool active)
{
    Transaction transaction(connection);
    const bool found = connection.execute("UPDATE users SET active = $2 WHERE user_id = $1",
                                          {std::string(userId), std::string(active ? "Y" : "N")})
                       > 0;
    // Deactivation deletes the sessions inside the same transaction; activation leaves them as
    // they are.
    if (!active)
        deleteUserSessions(connection, userId);
    transaction.commit();
    return found;
}

bool checkUserPassword(Connection& connection, std::string_view userId, std::string_view password)
{
    const auto stored = activeUserPassword(connection, userId);
    // Returns false alike for a missing credential, an inactive user or a wrong password.
    return stored && verifyPassword(password, stored->hash);
}

std::optional<StoredPassword> activeUserPassword(Connection& connection, std::string_view userId)
{
    const ResultSet rows = connection.query(
        "SELECT c.password_hash, c.must_change FROM user_credentials c JOIN users u ON u.user_id = c.user_id"
        " WHERE c.user_id = $1 AND u.active = 'Y'",
        {std::string(userId)});
    if (rows.empty())
        return std::nullopt;
    return StoredPassword{rows.text(0, 0), rows.text(0, 1) == "Y"};
}

std::optional<std::string> recentPasswordHash(Connection& connection)
{
    const ResultSet rows = connection.query(
        "SELECT password_hash FROM user_credentials ORDER BY changed_at DESC, user_id LIMIT 1");
    if (rows.empty())
        return std::nullopt;
    return rows.text(0, 0);
}

} // namespace corvane::erpdb
