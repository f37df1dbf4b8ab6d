#pragma once

#include <cstdint>
#include <string>

namespace corvane::appserver {

/// What a completion notice tells: the program, the request, the run, how it ended and
/// the module's message (for a failed run, why it failed).
struct RunOutcome {
    std::string programCode;
    std::string programName;
    std::string requestNo;
    std::int64_t runNo = 0;
    bool succeeded = false;
    std::string message;
    std::string endedAt;
};

/// A notice's texts in one language.
struct NoticeTexts {
    std::string subject;      ///< the mail subject and the message title
    std::string body;         ///< the mail body and the message text
    std::string shortMessage; ///< at most 140 characters
};

/// The texts in the language of the runner's code page: "936" simplified Chinese, "950"
/// traditional Chinese, anything else English.
NoticeTexts noticeTexts(const RunOutcome& outcome, const std::string& codePage);

/// The lines a mail adds when the report is not attached: where its files lie, or its
/// address when a link base is set.
std::string reportPlaceText(const std::string& codePage, const std::string& files, const std::string& linkBase,
                            const std::string& reportKey);

} // namespace corvane::appserver
