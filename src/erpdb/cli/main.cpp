// corvane-erpdb: creates, seeds and looks after company databases.
//
//   corvane-erpdb seed --db DEMO (--data DIR | --config CorvaneS.ini) [--institutions N] [--iterations N]
//   corvane-erpdb generate --db NAME (--data DIR | --config FILE) --institutions N
//   corvane-erpdb migrate --db NAME (--data DIR | --config FILE)
//   corvane-erpdb set-password --db NAME (--data DIR | --config FILE) --user ID   (password on stdin;
//                                                         the user changes it at the next login)
//   corvane-erpdb deactivate|activate --db NAME (--data DIR | --config FILE) --user ID
//   corvane-erpdb grant-reader --db NAME --config FILE
//   corvane-erpdb jobs --db NAME (--data DIR | --config FILE) [--last N]   (the latest requests,
//                                                         their state, last run, its files and notices)
#include "erpdb/company_data.h"
#include "erpdb/connection.h"
#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/job_runs.h"
#include "erpdb/notices.h"
#include "erpdb/schema.h"
#include "erpdb/seed.h"

#include "platform/command_line.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

using namespace corvane::erpdb;

namespace {

constexpr const char* Program = "corvane-erpdb";

const char* const Usage =
    "usage:\n"
    "  corvane-erpdb seed --db NAME (--data DIR | --config CorvaneS.ini) [--institutions N] [--iterations N]\n"
    "  corvane-erpdb generate --db NAME (--data DIR | --config FILE) --institutions N\n"
    "  corvane-erpdb migrate --db NAME (--data DIR | --config FILE)\n"
    "  corvane-erpdb set-password --db NAME (--data DIR | --config FILE) --user ID  (password on stdin)\n"
    "  corvane-erpdb deactivate|activate --db NAME (--data DIR | --config FILE) --user ID\n"
    "  corvane-erpdb grant-reader --db NAME --config FILE\n"
    "  corvane-erpdb jobs --db NAME (--data DIR | --config FILE) [--last N]\n"
    "  corvane-erpdb --help | --version\n"
    "Only seed creates what is missing: every other command needs the settings file and the database.\n";

/// A command line that cannot be used: its one line for standard error, exit 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returned, not thrown, so callers write throw misuse(...). The line names the program and points
// to --help.
UsageError misuse(const std::string& why)
{
    return UsageError(std::string(Program) + ": " + why + " (see " + Program + " --help)");
}

/// The options each command takes besides --db and (--data | --config).
const std::map<std::string, std::set<std::string>, std::less<>> CommandOptions = {
    {"seed", {"institutions", "iterations"}},
    {"generate", {"institutions"}},
    {"migrate", {}},
    {"set-password", {"user"}},
    {"deactivate", {"user"}},
    {"activate", {"user"}},
    {"grant-reader", {}},
    {"jobs", {"last"}},
};

// Reads argv from index 2 as "--key value" pairs, and a key repeated later overwrites the earlier
// value. A single-dash argument has an empty key and is always rejected as unknown. Every error is
// a UsageError, which main turns into the usage exit code.
std::map<std::string, std::string> parseOptions(const std::string& command, int argc, char** argv)
{
    const auto known = CommandOptions.find(command);
    if (known == CommandOptions.end())
        throw command.starts_with("-") ? UsageError(corvane::platform::unknownOptionLine(Program, command))
                                       : misuse("unknown command " + command);
    std::map<std::string, std::string> options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!arg.starts_with("-"))
            throw misuse("unexpected argument " + arg);
        const std::string key = arg.starts_with("--") ? arg.substr(2) : std::string();
        if (key != "db" && key != "data" && key != "config" && !known->second.contains(key))
            throw UsageError(corvane::platform::unknownOptionLine(Program, arg));
        // An option given as the last argument has no value, so "--db" alone ends here.
        if (i + 1 == argc)
            throw misuse(arg + " needs a value");
        // The next argument is taken as the value whatever it is, so "--db --data" makes "--data"
        // the database name.
        options[key] = argv[++i];
    }
    if (!options.count("db"))
        throw misuse("--db is missing");
    // Each count is 0 or 1, so equal counts mean both or neither were given.
    if (options.count("data") == options.count("config"))
        throw misuse("give either --data or --config");
    if (command == "grant-reader" && !options.count("config"))
        throw misuse("grant-reader needs --config, which names the PostgreSQL server and its reader role");
    // Of a command's own options, only --user, and --institutions for generate, are required.
    // seed's --institutions and --iterations and jobs' --last stay optional.
    for (const std::string& key : known->second)
        if ((key == "user" || (key == "institutions" && command == "generate")) && !options.count(key))
            throw misuse(command + " needs --" + key);
    return options;
}

/// The settings file names where the databases are; only seed may start from none.
ErpDbConfig loadConfig(const std::string& command, const std::map<std::string, std::string>& options)
{
    // --data selects the SQLite backend with that folder; parseOptions has already ensured exactly
    // one of --data and --config is present.
    if (!options.count("config"))
        return ErpDbConfig::sqlite(options.at("data"));
    const std::filesystem::path file = options.at("config");
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing. seed
    // passes even a file that does not exist on to ErpDbConfig::load.
    if (command != "seed" && !std::filesystem::is_regular_file(file, ec))
        throw std::runtime_error("the settings file " + file.string() + " does not exist");
    return ErpDbConfig::load(file);
}

int number(const std::map<std::string, std::string>& options, const std::string& key, int fallback)
{
    const auto it = options.find(key);
    if (it == options.end())
        return fallback;
    int value = 0;
    const auto [end, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    // from_chars accepts no "+" sign or leading spaces, and a trailing rest such as "12x", an
    // out-of-range value or a negative one is also rejected. This throws invalid_argument, so main
    // reports it with exit 1, not the usage code.
    if (ec != std::errc() || end != it->second.data() + it->second.size() || value < 0)
        throw std::invalid_argument("--" + key + " expects a number, not " + it->second);
    return value;
}

/// The latest requests, one line each, with the outcome and the files of their last run.
void listJobs(Connection& connection, int last)
{
    // Empty fields print as "-", so each line keeps all of its tab-separated columns.
    const auto text = [](const std::string& value) { return value.empty() ? std::string("-") : value; };
    std::cout << "request\tprogram\tuser\tstate\tsubmitted\tnext run\truns\n";
    for (const JobRequest& request : latestRequests(connection, static_cast<std::size_t>(last))) {
        std::cout << request.requestNo << "\t" << request.programCode << "\t" << request.userId << "\t"
                  << request.status << "\t" << request.createdAt << "\t" << text(request.nextRunAt) << "\t"
                  << request.runCount << "\n";
        const auto runs = requestRuns(connection, request.requestNo);
        if (runs.empty())
            continue;
        // Only the last element of requestRuns is shown, with its files and deliveries.
        const JobRun& run = runs.back();
        std::cout << "  run " << run.runNo << " " << run.state << " " << text(run.endedAt) << ": " << run.message
                  << "\n";
        std::string files = run.files;
        // Prints one indented line per '\n'-separated file name. A final '\n' adds no empty line,
        // since start then equals the size.
        for (std::size_t start = 0; start < files.size();) {
            const auto end = files.find('\n', start);
            std::cout << "    " << files.substr(start, end - start) << "\n";
            start = end == std::string::npos ? files.size() : end + 1;
        }
        // Lists each notice delivery of that run with its channel, state and attempt count; the
        // last error appears only when there is one.
        for (const NoticeDelivery& delivery : runDeliveries(connection, request.requestNo, run.runNo))
            std::cout << "  " << delivery.channel << " to " << delivery.recipient << " " << text(delivery.address) << ": "
                      << delivery.state << ", " << delivery.attempts << " attempt(s)"
                      << (delivery.lastError.empty() ? "" : ", last error: " + delivery.lastError) << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // With no command, usage goes to standard error with the usage exit code, whereas --help
    // prints it on standard output with 0.
    if (argc < 2) {
        std::cerr << Usage;
        return corvane::platform::ExitUsage;
    }
    const std::string command = argv[1];
    // --help or -h anywhere after the program name wins before any parsing, so "seed --bogus
    // --help" still prints the usage.
    if (std::any_of(argv + 1, argv + argc, [](std::string_view arg) { return arg == "--help" || arg == "-h"; })) {
        std::cout << Usage;
        return 0;
    }
    // --version counts only as the first argument.
    if (command == "--version") {
        std::cout << corvane::platform::versionLine(Program) << "\n";
        return 0;
    }
    std::map<std::string, std::string> options;
    // Usage errors are caught here, apart from the rest, so they exit with ExitUsage while all
    // other failures exit 1.
    try {
        options = parseOptions(command, argc, argv);
    } catch (const UsageError& error) {
        std::cerr << error.what() << "\n";
        return corvane::platform::ExitUsage;
    }

    try {
        const ErpDbConfig config = loadConfig(command, options);
        // operator[] cannot add a key here, because parseOptions has already required --db.
        const std::string& name = options["db"];
        if (command == "seed") {
            // Only seed passes CreateIfMissing; the other commands use open's default mode.
            auto database = Database::open(config, name, OpenMode::CreateIfMissing);
            SeedOptions seed;
            // Without --institutions, seed generates none; --iterations falls back to
            // DefaultPasswordIterations.
            seed.generatedInstitutions = number(options, "institutions", 0);
            seed.passwordIterations = number(options, "iterations", DefaultPasswordIterations);
            const auto passwords = seedDemo(*database, seed);
            std::cout << "seeded " << name << " (" << backendName(config.backend) << ", schema "
                      << database->schemaVersion() << ")\n";
            // Shown this once and stored nowhere in the clear; each is changed at its first login.
            if (!passwords.empty())
                std::cout << "passwords given (each changed at its user's first login;"
                             " 796 keeps the demo password 796):\n";
            for (const SeededPassword& given : passwords)
                std::cout << "  " << given.user << "\t" << given.password << "\n";
        } else if (command == "generate") {
            auto database = Database::open(config, name);
            // parseOptions required --institutions for generate, so the fallback 0 is never used.
            // An explicit 0 is accepted and reported as added.
            const int count = number(options, "institutions", 0);
            generateInstitutions(database->connection(), count);
            std::cout << "added " << count << " institutions to " << name << "\n";
        } else if (command == "migrate") {
            auto database = Database::open(config, name);
            std::cout << name << " is at schema version " << database->schemaVersion() << "\n";
        } else if (command == "set-password") {
            std::string password;
            std::getline(std::cin, password);
            // Without this, a CR left by a CRLF line ending would become part of the password.
            if (!password.empty() && password.back() == '\r')
                password.pop_back();
            // Checked before the database is opened, so an empty input changes nothing.
            if (password.empty())
                throw std::runtime_error("the new password is empty: give it as the first line of standard input");
            auto database = Database::open(config, name);
            // One transaction covers both the hash update and the session deletion inside
            // setUserPassword. commit is reached only when the user exists; otherwise the
            // exception skips it.
            Transaction transaction(database->connection());
            if (!setUserPassword(database->connection(), options["user"], password, DefaultPasswordIterations,
                                 PasswordSetBy::Administrator))
                throw std::runtime_error("there is no user " + options["user"] + " in " + name);
            transaction.commit();
            std::cout << "password of " << options["user"] << " changed; its sessions ended\n";
        } else if (command == "deactivate" || command == "activate") {
            auto database = Database::open(config, name);
            // setUserActive opens its own transaction, so none is opened here.
            if (!setUserActive(database->connection(), options["user"], command == "activate"))
                throw std::runtime_error("there is no user " + options["user"] + " in " + name);
            std::cout << "user " << options["user"]
                      << (command == "activate" ? " activated\n" : " deactivated; its sessions ended\n");
        } else if (command == "jobs") {
            auto database = Database::open(config, name);
            // The listing uses the read-only connection, and --last defaults to 20 requests.
            listJobs(database->readOnlyConnection(), number(options, "last", 20));
        } else if (command == "grant-reader") {
            auto database = Database::open(config, name);
            database->grantReader();
            std::cout << "reader role of " << name << " granted\n";
        }
    } catch (const std::exception& error) {
        // Any other failure, a bad number included, prints one line and exits with 1.
        std::cerr << Program << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
