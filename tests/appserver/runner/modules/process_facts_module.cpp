// A server module that reports, as its last message, what its process looks like from
// inside: one line per open descriptor ("fd 3 pipe:[1234]"), per blocked or ignored
// signal ("blocked 15", "ignored 10"), and whether it leads its own process group. It
// prints to standard output too, as careless modules do.
#include <corvane/export.h>
#include <corvane/server_module.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::u16string widened(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

class ProcessFactsController : public corvane::ServerModuleController {
public:
    void AddRef() override {}
    void Release() override {}
    void GetLastMessage(std::u16string& message) override { message = widened(m_facts); }
    std::int32_t Run(const corvane::Variant&, std::u16string&) override
    {
        std::printf("{\"result\":1,\"error\":\"printed\",\"message\":\"\"}\n");
        std::fflush(stdout);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            const auto target = std::filesystem::read_symlink(entry.path(), error);
            m_facts += "fd " + entry.path().filename().string() + " " + target.string() + "\n";
        }
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction action = {};
            if (sigismember(&blocked, signal) == 1)
                m_facts += "blocked " + std::to_string(signal) + "\n";
            if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
                m_facts += "ignored " + std::to_string(signal) + "\n";
        }
        m_facts += ::getpgrp() == ::getpid() ? "group leader\n" : "in its parent's group\n";
        for (const char* secret : {"CORVANE_MAIL_PASSWORD", "CORVANE_SESSION_TOKEN"})
            if (std::getenv(secret))
                m_facts += std::string("sees ") + secret + "\n";
        if (std::getenv("CORVANE_TEST_PLAIN"))
            m_facts += "sees CORVANE_TEST_PLAIN\n";
        return 0;
    }

private:
    std::string m_facts;
};

} // namespace

CORVANE_PLUGIN_EXPORT corvane::ServerModuleController* GetSvrController()
{
    static ProcessFactsController controller;
    return &controller;
}
