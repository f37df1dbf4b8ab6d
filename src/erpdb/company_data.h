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

/// Stores a new salted hash of the user's password (hashPassword).
void setUserPassword(Connection& connection, std::string_view userId, std::string_view password,
                     int iterations);
/// True when the user exists, is active and the password matches.
bool checkUserPassword(Connection& connection, std::string_view userId, std::string_view password);

} // namespace corvane::erpdb
