#pragma once

#include <string_view>

namespace corvane::erpdb::detail {

bool isIdentifierChar(char c);
/// The text after leading blanks, "-- ..." line comments and "/* ... */" comments.
/// An unterminated or nested block comment gives the empty text.
std::string_view skipBlanksAndComments(std::string_view sql);

} // namespace corvane::erpdb::detail
