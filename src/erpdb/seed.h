#pragma once

#include "erpdb/password.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::erpdb {

class Connection;
class Database;

/// The demo data set, from the files of data/seed built into the library:
///   company DEMO with its system settings (KWT002, Sys001, Sys002, SYS007..SYS010,
///   SYS026, SYS181), program BANKLIST with its report defaults, 36 financial
///   institutions over the nine kinds, note and sign-in texts, the default web report
///   site, users (796 among them) with their program rights, the integration settings
///   StartupPortal and "Portal WS", and the message catalogue.
/// Passwords: the demo user 796 signs in with the known password "796"; every other
/// seeded user gets a random password, handed back once by seedDemo and to be changed at
/// the first login. All are stored as salted PBKDF2 hashes only.
struct SeedOptions {
    /// Further generated institutions (generateInstitutions), 0 for none.
    int generatedInstitutions = 0;
    int passwordIterations = DefaultPasswordIterations;
};

inline constexpr const char* DemoCompany = "DEMO";
inline constexpr const char* DemoProgram = "BANKLIST";
inline constexpr const char* DemoUser = "796";

/// A random password the seed gave a user; the only place it is ever seen.
struct SeededPassword {
    std::string user;
    std::string password;
};

/// Loads the demo data into an open database. Rows that exist already are kept, so
/// seeding twice changes nothing. Returns the random passwords it gave (none for users
/// that had a password).
std::vector<SeededPassword> seedDemo(Database& database, const SeedOptions& options = {});

/// Adds `count` invented institutions with codes "G0000001" upwards (after the highest
/// such code present), spread over the nine kinds; the same count gives the same rows.
void generateInstitutions(Connection& connection, int count);

/// The names of the built-in seed files, in loading order, and their text.
struct SeedFile {
    const char* table;
    const char* text;
};
std::vector<SeedFile> seedFiles();

} // namespace corvane::erpdb
