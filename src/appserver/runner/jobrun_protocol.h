#pragma once

// What the executor and corvane-jobrun say to each other: the run array goes in on standard
// input in the Variant text form; one answer object comes out on standard output, and the
// exit code tells the failures that leave nothing to answer.

#include <corvane/variant_codec.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::appserver::jobrun {

/// corvane-jobrun's exit codes.
enum ExitCode : int {
    Answered = 0,      ///< the answer is on standard output, whatever the run's result
    BadInput = 2,      ///< no module file named, or standard input is no run array
    CannotLoad = 3,    ///< the module file does not load
    NoExport = 4,      ///< the module has no GetSvrController, or it gave no controller
    InternalError = 5, ///< anything else that stopped it before it could answer
};

/// A run array holds the user's conditions: a few kilobytes, never megabytes.
inline constexpr VariantCodecLimits InputLimits{4u << 20, 16};
/// The answer carries two texts of the module; more than this is not an answer.
inline constexpr std::size_t MaxAnswerBytes = 1u << 20;

struct Answer {
    std::int32_t result = 0; ///< what Run returned; 0 is a normal run
    std::string error;       ///< Run's failure text (UTF-8)
    std::string message;     ///< the module's last message (UTF-8)
};

/// {"result":0,"error":"...","message":"..."} on one line; texts that are not valid
/// UTF-8 have their bad sequences replaced.
std::string encodeAnswer(const Answer& answer);
/// Reads encodeAnswer's form back; nullopt for anything else.
std::optional<Answer> decodeAnswer(std::string_view text);

} // namespace corvane::appserver::jobrun
