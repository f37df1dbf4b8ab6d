/*
 * Builds the subject, body and short message of a job-end notice in Simplified Chinese,
 * Traditional Chinese or English, chosen by the code page string. The Phrases tables supply each
 * label. line formats one "label: value" line with a colon that matches the language, and
 * firstCharacters cuts the short message at a character boundary. reportPlaceText adds where the
 * report can be found.
 */
#include "appserver/runner/notice_texts.h"

#include "platform/unicode.h"

namespace corvane::appserver {

namespace {

struct Phrases {
    const char* done;
    const char* failed;
    const char* job;
    const char* program;
    const char* request;
    const char* run;
    const char* outcome;
    const char* message;
    const char* reason;
    const char* ended;
    const char* filesAt;
    const char* linkAt;
};

constexpr Phrases Simplified{"完成", "失败", "作业", "程序", "请求编号", "执行序号", "结果",
                             "信息", "失败原因", "结束时间", "报表文件位于：", "报表地址："};
constexpr Phrases Traditional{"完成", "失敗", "作業", "程式", "請求編號", "執行序號", "結果",
                              "訊息", "失敗原因", "結束時間", "報表檔案位於：", "報表網址："};
constexpr Phrases English{"done", "failed", "Job", "Program", "Request", "Run", "Outcome",
                          "Message", "Reason", "Ended", "The report files are at:", "The report is at:"};

const Phrases& phrasesOf(const std::string& codePage)
{
    // Only "936" and "950" pick Chinese; any other value, empty included, falls back to English.
    return codePage == "936" ? Simplified : codePage == "950" ? Traditional : English;
}

bool english(const std::string& codePage)
{
    // Must agree with phrasesOf, so that an English label is never followed by a full-width colon.
    return codePage != "936" && codePage != "950";
}

std::string line(const char* label, const std::string& value, bool english)
{
    return std::string(label) + (english ? ": " : "：") + value + "\n";
}

/// At most `limit` characters, cut at a character boundary.
std::string firstCharacters(const std::string& text, std::size_t limit)
{
    if (platform::utf8Prefix(text, limit).size() == text.size())
        return text;
    // Cutting to limit - 1 leaves room for the ellipsis, e.g. a 200-character text with limit 140
    // becomes 139 characters plus "…", 140 in all.
    return std::string(platform::utf8Prefix(text, limit - 1)) + "…";
}

} // namespace

NoticeTexts noticeTexts(const RunOutcome& o, const std::string& codePage)
{
    const Phrases& p = phrasesOf(codePage);
    const bool en = english(codePage);
    const std::string program = o.programName.empty() ? o.programCode : o.programCode + " " + o.programName;
    const std::string outcome = o.succeeded ? p.done : p.failed;
    const std::string run = std::to_string(o.runNo);
    NoticeTexts texts;
    // English puts spaces and a half-width colon between words, while Chinese joins job and
    // outcome with no space and uses a full-width colon.
    texts.subject = en ? std::string(p.job) + " " + outcome + ": " + program + ", request " + o.requestNo + " run " + run
                       : std::string(p.job) + outcome + "：" + program + " " + p.request + " " + o.requestNo + " "
                             + p.run + " " + run;
    texts.body = line(p.program, program, en) + line(p.request, o.requestNo, en) + line(p.run, run, en)
                 + line(p.outcome, outcome, en) + line(p.ended, o.endedAt, en)
                 + line(o.succeeded ? p.message : p.reason, o.message, en);
    // The 140 limit counts UTF-8 characters, not bytes, so a Chinese message is not cut
    // mid-character.
    texts.shortMessage = firstCharacters(texts.subject + (o.message.empty() ? "" : (en ? ": " : "：") + o.message), 140);
    return texts;
}

std::string reportPlaceText(const std::string& codePage, const std::string& files, const std::string& linkBase,
                            const std::string& reportKey)
{
    const Phrases& p = phrasesOf(codePage);
    // A link base wins over the file list; the key is appended as is, so linkBase must end where
    // the key should start.
    if (!linkBase.empty())
        return std::string("\n") + p.linkAt + "\n" + linkBase + reportKey + "\n";
    // A newline is added only when the list lacks one, so a non-empty list ends with a newline
    // without doubling one it already has.
    return std::string("\n") + p.filesAt + "\n" + files + (files.empty() || files.back() == '\n' ? "" : "\n");
}

} // namespace corvane::appserver
