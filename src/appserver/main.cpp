// corvane-appserver: the application server over gRPC.
//
//   corvane-appserver [--config CorvaneS.ini] [--listen host:port]
//
// The settings file defaults to CorvaneS.ini in the registry's ServerPath; the address
// to the --listen option, else [Application Server] Listen, else the first server of
// the client settings (CorvaneC.ini), else 127.0.0.1:211. Once listening it prints
// "listening on host:port" on standard output; SIGTERM or SIGINT stop it gracefully.
// Unless [Job Runner] Enabled = 0 it also runs the stored jobs (runner/job_runner.h). With
// [Report Site] Listen it serves the web report site there (site/report_site.h) and then
// prints "report site on host:port".
#include "appserver/runner/job_runner.h"
#include "appserver/server_host.h"
#include "appserver/site/report_site.h"

#include "config/corvane_ini_c.h"
#include "platform/command_line.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <pthread.h>

namespace {

std::string clientSettingsAddress()
{
    const corvane::config::TCorvaneIniC client;
    if (client.ServerList.empty())
        return "127.0.0.1:211";
    // A workstation whose clients use the in-process server serves this machine alone.
    const corvane::config::ServerEntry& server = client.ServerList.front();
    return (server.inProcess ? std::string("127.0.0.1") : server.address) + ":" + std::to_string(server.port);
}

constexpr const char* Program = "corvane-appserver";

constexpr const char* Usage =
    "usage: corvane-appserver [--config CorvaneS.ini] [--listen host:port]\n"
    "  --config FILE   the server settings (default: CorvaneS.ini in the registry's ServerPath)\n"
    "  --listen ADDR   where to listen (default: [Application Server] Listen, else the first\n"
    "                  server of CorvaneC.ini, else 127.0.0.1:211); a port another program\n"
    "                  listens on is refused\n"
    "  --help | --version\n";

} // namespace

int main(int argc, char** argv)
{
    using namespace corvane::appserver;
    std::optional<std::filesystem::path> config;
    std::string listen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << corvane::platform::versionLine(Program) << "\n";
            return 0;
        }
        if (arg != "--config" && arg != "--listen") {
            std::cerr << corvane::platform::unknownOptionLine(Program, arg) << "\n";
            return corvane::platform::ExitUsage;
        }
        if (i + 1 == argc) {
            std::cerr << Program << ": " << arg << " needs a value (see " << Program << " --help)\n";
            return corvane::platform::ExitUsage;
        }
        (arg == "--config" ? void(config = argv[++i]) : void(listen = argv[++i]));
    }

    // The workers inherit this mask; only the wait below takes the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        if (!config)
            config = ServerSettings::defaultSettingsFile();
        if (!config)
            throw std::runtime_error("no settings: give --config or set ServerPath in the registry");
        ServerSettings settings = ServerSettings::load(*config);
        if (listen.empty())
            listen = settings.listen.empty() ? clientSettingsAddress() : settings.listen;
        ServerLog log = settings.logFile.empty() ? ServerLog::toStream(stderr) : ServerLog::toFile(settings.logFile);
        auto context = ServerContext::create(std::move(settings), std::move(log));
        // Opening the database once brings its schema up to date before any call.
        context->serverDatabase();

        ServerHost host(context, listen);
        std::unique_ptr<JobRunner> runner;
        if (context->settings().runner.enabled)
            runner = std::make_unique<JobRunner>(context);
        std::cout << "listening on " << splitListenAddress(listen).first << ":" << host.port() << std::endl;
        std::unique_ptr<site::ReportSite> reportSite;
        if (const std::string& siteListen = context->settings().reportSite.listen; !siteListen.empty()) {
            // The job service goes on without its site: the clients then say the site is unreachable.
            try {
                reportSite = std::make_unique<site::ReportSite>(context, siteListen);
                std::cout << "report site on " << splitListenAddress(siteListen).first << ":" << reportSite->port()
                          << std::endl;
            } catch (const std::exception& error) {
                context->log().write(std::string("no report site: ") + error.what());
            }
        }

        int signal = 0;
        sigwait(&stopSignals, &signal);
        context->log().write(std::string("stopping on ") + strsignal(signal));
        reportSite.reset();
        host.shutdown(std::chrono::seconds(10));
        // The runs going on end first; none is left half recorded.
        runner.reset();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "corvane-appserver: " << error.what() << "\n";
        return 1;
    }
}
