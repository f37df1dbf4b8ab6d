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

#include <charconv>
#include <exception>
#include <iostream>
#include <map>
#include <string>

using namespace corvane::erpdb;

namespace {

int usage()
{
    std::cerr << "usage:\n"
                 "  corvane-erpdb seed --db NAME (--data DIR | --config CorvaneS.ini) [--institutions N] [--iterations N]\n"
                 "  corvane-erpdb generate --db NAME (--data DIR | --config FILE) --institutions N\n"
                 "  corvane-erpdb migrate --db NAME (--data DIR | --config FILE)\n"
                 "  corvane-erpdb set-password --db NAME (--data DIR | --config FILE) --user ID  (password on stdin)\n"
                 "  corvane-erpdb deactivate|activate --db NAME (--data DIR | --config FILE) --user ID\n"
                 "  corvane-erpdb grant-reader --db NAME --config FILE\n"
                 "  corvane-erpdb jobs --db NAME (--data DIR | --config FILE) [--last N]\n";
    return 2;
}

int number(const std::map<std::string, std::string>& options, const std::string& key, int fallback)
{
    const auto it = options.find(key);
    if (it == options.end())
        return fallback;
    int value = 0;
    const auto [end, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    if (ec != std::errc() || end != it->second.data() + it->second.size() || value < 0)
        throw std::invalid_argument("--" + key + " expects a number, not " + it->second);
    return value;
}

/// The latest requests, one line each, with the outcome and the files of their last run.
void listJobs(Connection& connection, int last)
{
    const auto text = [](const std::string& value) { return value.empty() ? std::string("-") : value; };
    std::cout << "request\tprogram\tuser\tstate\tsubmitted\tnext run\truns\n";
    for (const JobRequest& request : latestRequests(connection, static_cast<std::size_t>(last))) {
        std::cout << request.requestNo << "\t" << request.programCode << "\t" << request.userId << "\t"
                  << request.status << "\t" << request.createdAt << "\t" << text(request.nextRunAt) << "\t"
                  << request.runCount << "\n";
        const auto runs = requestRuns(connection, request.requestNo);
        if (runs.empty())
            continue;
        const JobRun& run = runs.back();
        std::cout << "  run " << run.runNo << " " << run.state << " " << text(run.endedAt) << ": " << run.message
                  << "\n";
        std::string files = run.files;
        for (std::size_t start = 0; start < files.size();) {
            const auto end = files.find('\n', start);
            std::cout << "    " << files.substr(start, end - start) << "\n";
            start = end == std::string::npos ? files.size() : end + 1;
        }
        for (const NoticeDelivery& delivery : runDeliveries(connection, request.requestNo, run.runNo))
            std::cout << "  " << delivery.channel << " to " << delivery.recipient << " " << text(delivery.address) << ": "
                      << delivery.state << ", " << delivery.attempts << " attempt(s)"
                      << (delivery.lastError.empty() ? "" : ", last error: " + delivery.lastError) << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    std::map<std::string, std::string> options;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (!arg.starts_with("--") || i + 1 == argc)
            return usage();
        options[arg.substr(2)] = argv[++i];
    }
    if (!options.count("db") || (options.count("data") == options.count("config")))
        return usage();

    try {
        const ErpDbConfig config = options.count("config") ? ErpDbConfig::load(options["config"])
                                                           : ErpDbConfig::sqlite(options["data"]);
        const std::string& name = options["db"];
        if (command == "seed") {
            auto database = Database::open(config, name, OpenMode::CreateIfMissing);
            SeedOptions seed;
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
            const int count = number(options, "institutions", 0);
            generateInstitutions(database->connection(), count);
            std::cout << "added " << count << " institutions to " << name << "\n";
        } else if (command == "migrate") {
            auto database = Database::open(config, name, OpenMode::CreateIfMissing);
            std::cout << name << " is at schema version " << database->schemaVersion() << "\n";
        } else if (command == "set-password") {
            if (!options.count("user"))
                return usage();
            std::string password;
            std::getline(std::cin, password);
            auto database = Database::open(config, name);
            Transaction transaction(database->connection());
            setUserPassword(database->connection(), options["user"], password, DefaultPasswordIterations,
                            PasswordSetBy::Administrator);
            transaction.commit();
            std::cout << "password of " << options["user"] << " changed; its sessions ended\n";
        } else if (command == "deactivate" || command == "activate") {
            if (!options.count("user"))
                return usage();
            auto database = Database::open(config, name);
            if (!setUserActive(database->connection(), options["user"], command == "activate"))
                throw DbError("there is no user " + options["user"]);
            std::cout << "user " << options["user"]
                      << (command == "activate" ? " activated\n" : " deactivated; its sessions ended\n");
        } else if (command == "jobs") {
            auto database = Database::open(config, name);
            listJobs(database->readOnlyConnection(), number(options, "last", 20));
        } else if (command == "grant-reader") {
            auto database = Database::open(config, name);
            database->grantReader();
            std::cout << "reader role of " << name << " granted\n";
        } else {
            return usage();
        }
    } catch (const std::exception& error) {
        std::cerr << "corvane-erpdb: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
