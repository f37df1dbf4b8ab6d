#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::erpdb {

class Connection;

using Setting = std::pair<std::string, std::string>;

/// The company's system settings (name, value) in name order, or nullopt when the
/// company is not in the database.
std::optional<std::vector<Setting>> systemSettings(Connection& connection, std::string_view companyId);

/// Which text of the message catalogue a caller reads: chosen by the interface code
/// page, "936" simplified Chinese, "950" traditional Chinese, anything else English.
enum class TextLanguage { Simplified, Traditional, English };
TextLanguage languageOfCodePage(std::string_view codePage);

/// The format text of a message (type letter, number), in the language, falling back
/// to the simplified text when the language has none; nullopt when it is not in the
/// catalogue.
std::optional<std::string> messageText(Connection& connection, char type, int number, TextLanguage language);

/// The next value of a named counter (1 for a new one), safe against other processes.
std::int64_t nextCounterValue(Connection& connection, std::string_view name);

/// Who chose a password: one set by an administrator (or the seed) is known to someone
/// other than its user, who must change it at the next login.
enum class PasswordSetBy { User, Administrator };

/// Stores a new salted hash of the user's password (hashPassword) and ends the user's
/// application server sessions: whoever held the old password is logged out. Both
/// happen in one step when the caller holds a transaction. False, and nothing stored,
/// when there is no such user.
bool setUserPassword(Connection& connection, std::string_view userId, std::string_view password, int iterations,
                     PasswordSetBy setBy);
/// True when the user exists, is active and the password matches (whether or not it
/// must be changed).
bool checkUserPassword(Connection& connection, std::string_view userId, std::string_view password);
/// Switches a user on or off (users.active); switching off ends the user's application
/// server sessions. False when there is no such user.
bool setUserActive(Connection& connection, std::string_view userId, bool active);
struct StoredPassword {
    std::string hash;
    bool mustChange = false; ///< set by an administrator or the seed
};
/// The stored password of an active user; nullopt for an unknown or inactive user or
/// one without a password.
std::optional<StoredPassword> activeUserPassword(Connection& connection, std::string_view userId);
/// The most recently stored password hash of any user, whose cost a stand-in hash for
/// unknown users copies; nullopt when no password is stored.
std::optional<std::string> recentPasswordHash(Connection& connection);

} // namespace corvane::erpdb
