// corvane-session: opens a session on a remote application server for the shell.
//
//   corvane-session login --server HOST:PORT --user USER [--session-file PATH]
//
// The password comes from standard input (its first line), never from the command line,
// so that it shows in no process list. The token the server hands out goes to the
// section "Session HOST:PORT" of the session file (by default the one the plug-in's
// connection reads). The shell runs this program rather than logging in itself: the
// plug-in carries its own copy of the generated wire code, and a second copy in the
// shell's process would register the same message types twice.
//
// Exit codes: 0 logged in, 1 login refused, 2 bad usage, 3 server unreachable,
// 4 anything else (the server failed, the session file cannot be written).
#include "appserver/client/server_connection.h"
#include "appserver/client/session_credentials.h"
#include "platform/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

enum Exit : int { ExitLoggedIn = 0, ExitRefused = 1, ExitUsage = 2, ExitUnreachable = 3, ExitFailed = 4 };

struct Arguments {
    std::string address;
    int port = 0;
    std::string user;
    std::optional<std::filesystem::path> sessionFile;
};

constexpr const char* Program = "corvane-session";

constexpr const char* Usage = "usage: corvane-session login --server HOST:PORT --user USER [--session-file PATH]\n"
                              "       (the password is read from standard input)\n"
                              "       corvane-session --help | --version\n"
                              "exit codes: 0 logged in, 1 login refused, 2 bad usage, 3 server unreachable,"
                              " 4 anything else\n";

/// A command line that cannot be used: one line, pointing to --help.
int usage(const std::string& why)
{
    std::cerr << Program << ": " << why << " (see " << Program << " --help)\n";
    return ExitUsage;
}

bool splitServer(const std::string& text, std::string& address, int& port)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, port);
    if (error != std::errc() || end != last || port < 1 || port > 65535)
        return false;
    address = text.substr(0, colon);
    return true;
}

std::optional<std::string> parse(const std::vector<std::string>& args, Arguments& parsed)
{
    if (args.empty())
        return std::string("no command");
    if (args[0].starts_with("-"))
        return "unknown option " + args[0];
    if (args[0] != "login")
        return "unknown command \"" + args[0] + "\"";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--password" || arg.rfind("--password=", 0) == 0)
            return std::string("a password on the command line is refused; give it on standard input");
        if (arg != "--server" && arg != "--user" && arg != "--session-file")
            return "unknown option " + arg;
        if (i + 1 >= args.size())
            return arg + " needs a value";
        const std::string& value = args[++i];
        if (arg == "--server") {
            if (!splitServer(value, parsed.address, parsed.port))
                return "--server needs HOST:PORT with a port from 1 to 65535, not \"" + value + "\"";
        } else if (arg == "--user") {
            parsed.user = value;
        } else {
            parsed.sessionFile = value;
        }
    }
    if (parsed.address.empty())
        return std::string("--server is missing");
    if (parsed.user.empty())
        return std::string("--user is missing");
    return std::nullopt;
}

/// The first line of standard input, without echo when a person types it.
std::string readPassword()
{
    termios saved {};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::cerr << "password: " << std::flush;
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << "\n";
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

int exitFor(const corvane::appserver::ConnectionError& error)
{
    using Reason = corvane::appserver::ConnectionError::Reason;
    switch (error.reason()) {
    case Reason::Refused: return ExitRefused;
    case Reason::Unreachable: return ExitUnreachable;
    case Reason::Other: break;
    }
    return ExitFailed;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace corvane::appserver;
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (std::find(words.begin(), words.end(), "--help") != words.end()) {
        std::cout << Usage;
        return ExitLoggedIn;
    }
    if (std::find(words.begin(), words.end(), "--version") != words.end()) {
        std::cout << corvane::platform::versionLine(Program) << "\n";
        return ExitLoggedIn;
    }
    Arguments args;
    if (const auto problem = parse(words, args))
        return usage(*problem);

    const std::string server = args.address + ":" + std::to_string(args.port);
    std::string password = readPassword();
    try {
        const ConnectionOptions options = ConnectionOptions::fromClientSettings();
        LoginResult result;
        try {
            result = ServerConnection::login(args.address, args.port, args.user, password, options);
        } catch (const ConnectionError& error) {
            const int code = exitFor(error);
            if (code == ExitRefused)
                std::cerr << "corvane-session: login refused by " << server << "\n";
            else if (code == ExitUnreachable)
                std::cerr << "corvane-session: server unreachable: " << error.what() << "\n";
            else
                std::cerr << "corvane-session: " << error.what() << "\n";
            return code;
        }
        password.assign(password.size(), '\0');
        const std::filesystem::path file = args.sessionFile ? *args.sessionFile : SessionCredentials::defaultFile();
        SessionCredentials::write(file, args.user, result.token, server);
        std::cout << "logged in to " << server << " as " << args.user << "; session in " << file.string() << "\n";
        return ExitLoggedIn;
    } catch (const std::exception& error) {
        std::cerr << "corvane-session: " << error.what() << "\n";
        return ExitFailed;
    }
}
