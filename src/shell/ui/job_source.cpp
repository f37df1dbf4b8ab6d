/*
 * Picks the file that shows a run's report by matching the ends of the run's file paths against
 * each extension, ignoring case.
 */
#include "shell/ui/job_source.h"

#include "platform/text.h"

namespace corvane::shell {

std::string reportFileOf(const JobRunRow& run)
{
    // The extension loop is outermost, so a PDF anywhere in the list beats an HTML file listed
    // before it.
    for (const char* extension : {".pdf", ".html"})
        for (const auto& file : run.files)
            if (file.size() >= std::string_view(extension).size()
                && platform::equalsNoCase(std::string_view(file).substr(file.size() - std::string_view(extension).size()),
                                          extension))
                return file;
    return run.files.empty() ? std::string() : run.files.front();
}

} // namespace corvane::shell
