#pragma once

#include <string>
#include <vector>

namespace corvane::erpdb {
class Connection;
}

namespace corvane::shell {

/// The phrases a user may pick: the user's own first, then those every user shares
/// (user "*"), each group in its number order.
std::vector<std::string> userPhrases(erpdb::Connection& connection, const std::string& userId);

} // namespace corvane::shell
