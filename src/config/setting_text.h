#pragma once

// The reversible scrambling with which the shell stores database passwords in its
// server settings file: two lower-case hexadecimal digits per byte of the clear text.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::config {

/// Stands for an empty password in a scrambled text.
inline constexpr std::string_view NoPasswordMarker = "KW_Say_NoPassWord_ThePassWordIsEmpty";
/// The shell's initial value of an encoding result.
inline constexpr std::string_view NeverHadPasswordMarker = "KW_Say_Never_Has_Password";
/// The result of a scrambled text that cannot be decoded.
inline constexpr std::string_view PasswordErrorMarker = "KW_Say_Password_Error";

/// Raised inside the decoding when a pair is not hexadecimal. Its message never quotes
/// the scrambled text: that text is a password.
class SettingTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Byte p (from 1) rotated right by p mod 8 bits, as "%.2x"; an empty text scrambles
/// NoPasswordMarker instead. "abc" gives "b0986c".
std::string EncodeSettingText(std::string_view clearText);

/// The clear text of a scrambled text; "" for "" and for the scrambled empty password.
/// A pair that is not hexadecimal gives PasswordErrorMarker and an error report in the
/// generator alert log. A last single character is ignored.
std::string DecodeSettingText(std::string_view scrambled);

namespace detail {
/// The decoding alone: nullopt where DecodeSettingText reports a failure.
std::optional<std::string> decodeSettingText(std::string_view scrambled);
} // namespace detail

} // namespace corvane::config
