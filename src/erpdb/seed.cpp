/*
 * Loads the demo data set into a database and can add invented financial institutions. seedDemo
 * loads the built-in seed files in their listed order inside one transaction, turning each file's
 * TSV text into parameterized INSERT ... ON CONFLICT DO NOTHING statements. It then gives a
 * password to every user still without credentials and commits. generateInstitutions runs
 * afterwards in its own transaction and derives every column of a generated row from the row's
 * sequence number through mix, so the same numbers give the same rows. Table and column names end
 * up inside SQL text, so each one is first checked by isPlainName.
 */
#include "erpdb/seed.h"

#include "erpdb/company_data.h"
#include "erpdb/connection.h"
#include "erpdb/database.h"
#include "erpdb/tsv.h"
#include "platform/base64.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace corvane::erpdb {

namespace detail {
// Generated from data/seed/*.tsv at build time (seed_files.cpp).
extern const SeedFile BuiltInSeedFiles[];
extern const std::size_t BuiltInSeedFileCount;
} // namespace detail

namespace {

// Accepts only non-empty names made of lowercase ASCII letters, digits and underscores:
// "user_credentials" passes, while "Users" and "a-b" fail. Identifiers cannot be bound as
// parameters, so this check is what stands between seed file text and the SQL string.
bool isPlainName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

void loadTable(Connection& connection, const SeedFile& file)
{
    const TsvTable table = TsvTable::parse(file.text, std::string(file.table) + ".tsv");
    if (!isPlainName(file.table))
        throw DbError(std::string("seed file for an odd table name: ") + file.table);
    std::string sql = "INSERT INTO " + std::string(file.table) + " (";
    std::string values;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!isPlainName(table.columns[i]))
            throw DbError(std::string(file.table) + ".tsv: odd column name " + table.columns[i]);
        // For the columns (a, b, c) this builds "a, b, c" and "$1, $2, $3". Placeholder numbers
        // follow column positions, so the cells of each row must be in header order.
        sql += (i ? ", " : "") + table.columns[i];
        values += (i ? ", $" : "$") + std::to_string(i + 1);
    }
    // Rows whose key already exists are left untouched, which is why a second seeding run adds
    // nothing to these tables.
    sql += ") VALUES (" + values + ") ON CONFLICT DO NOTHING";
    // Sends one statement per TSV row, with the row's cells as its positional parameters.
    for (const auto& row : table.rows)
        connection.execute(sql, Params(row.begin(), row.end()));
}

// splitmix64: the rows of a generated code depend on nothing but its number.
std::uint64_t mix(std::uint64_t x)
{
    // Unsigned arithmetic wraps modulo 2^64, so these additions and multiplications are well
    // defined for every input.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// These are the name parts a generated institution draws from. Each table is indexed by its own
// shifted bits of the row's hash.
constexpr std::array Places = {"云城", "青川", "东澜", "南屿", "远川", "禾丰", "松岭", "河口", "石港", "海丰",
                               "明石", "鼎元", "泰和", "恒通", "立信", "长青", "福临", "佑民", "华岳", "澄江"};
constexpr std::array Words = {"联合", "实业", "兴业", "永信", "汇通", "宏远", "安泰", "富邦", "瑞丰", "嘉禾",
                              "百川", "中和", "信达", "昌隆", "晨光", "万顺"};
// The suffix that names an institution of each kind 1..9.
constexpr std::array KindSuffix = {"商业银行", "国际银行", "信托投资公司", "票券金融公司", "信用合作社",
                                   "产物保险公司", "渔会信用部", "农会信用部", "邮局储汇处"};
constexpr std::array Streets = {"中山路", "民生路", "建国路", "和平街", "光明大道", "滨江路", "新华街", "青年路"};

// 15 random bytes: 20 characters of base64 that nobody has seen before.
std::string randomPassword()
{
    // Fifteen bytes is a multiple of three, so the base64 text has no '=' padding.
    unsigned char bytes[15];
    // RAND_bytes returns 1 on success. Any other result throws, so no password is ever built from
    // unfilled bytes.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw DbError("no random bytes for a password (OpenSSL)");
    return platform::base64Encode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

} // namespace

std::vector<SeedFile> seedFiles()
{
    // Copies only the pointers of the generated array, in array order, which is the loading order.
    return {detail::BuiltInSeedFiles, detail::BuiltInSeedFiles + detail::BuiltInSeedFileCount};
}

std::vector<SeededPassword> seedDemo(Database& database, const SeedOptions& options)
{
    Connection& connection = database.connection();
    std::vector<SeededPassword> given;
    {
        // commit is reached only after every file has loaded and every password has been set.
        Transaction transaction(connection);
        for (const SeedFile& file : seedFiles())
            loadTable(connection, file);
        // Users without a password get one; existing passwords stay. The demo user's is
        // the known one the demo signs in with, the others' random.
        const ResultSet users = connection.query(
            "SELECT u.user_id FROM users u LEFT JOIN user_credentials c ON c.user_id = u.user_id"
            " WHERE c.user_id IS NULL ORDER BY u.user_id");
        // Users are visited in user_id order, so the returned list is in that order too.
        for (std::size_t i = 0; i < users.rows.size(); ++i) {
            const std::string user = users.text(i, 0);
            // The demo user's password is its own id and is recorded as set by the user. Random
            // passwords are recorded as set by an administrator.
            if (user == DemoUser) {
                setUserPassword(connection, user, DemoUser, options.passwordIterations, PasswordSetBy::User);
                continue;
            }
            SeededPassword seeded{user, randomPassword()};
            setUserPassword(connection, user, seeded.password, options.passwordIterations,
                            PasswordSetBy::Administrator);
            // Only random passwords are returned, so the demo user never appears in the list.
            given.push_back(std::move(seeded));
        }
        transaction.commit();
    }
    // Runs after the seed transaction has committed, so a failure here keeps the seeded data.
    if (options.generatedInstitutions > 0)
        generateInstitutions(connection, options.generatedInstitutions);
    return given;
}

void generateInstitutions(Connection& connection, int count)
{
    if (count <= 0)
        return;
    Transaction transaction(connection);
    // Only an eight-character maximum is parsed; otherwise numbering starts at 1. Example: a
    // highest code of "G0000036" gives next = 36 + 1 = 37.
    const ResultSet highest = connection.query("SELECT max(code) FROM institutions WHERE code LIKE 'G%'");
    long next = 1;
    if (!highest.empty() && highest.rows[0][0] && highest.rows[0][0]->size() == 8)
        next = std::stol(highest.rows[0][0]->substr(1)) + 1;
    // Codes stay "G" and seven digits, within the ten characters a code may have.
    if (next + count - 1 > 9999999)
        throw DbError("generated institution codes would pass G9999999");

    // Rows go in batches, one statement each: far fewer round trips to PostgreSQL.
    constexpr int Batch = 200;
    constexpr int Columns = 7;
    // Splits the work into batches of at most 200 rows: a count of 450 becomes batches of 200, 200
    // and 50.
    for (int done = 0; done < count;) {
        const int rows = std::min(Batch, count - done);
        std::string sql = "INSERT INTO institutions (code, name, short_name, kind, swift_code, address, phone) VALUES ";
        Params params;
        params.reserve(static_cast<std::size_t>(rows * Columns));
        for (int r = 0; r < rows; ++r, ++next) {
            // The hash depends only on the row's number, so a code always gets the same kind,
            // name, SWIFT code, address and phone.
            const std::uint64_t h = mix(static_cast<std::uint64_t>(next));
            // kind is 0..8. It indexes KindSuffix and is stored as kind + 1, giving 1..9.
            const int kind = static_cast<int>(h % 9);
            const char* place = Places[(h >> 8) % Places.size()];
            const char* word = Words[(h >> 16) % Words.size()];
            char code[32];
            std::snprintf(code, sizeof code, "G%07ld", next);
            char swift[32];
            // Builds four letters 'A'..'Z' from bits 24, 29, 34 and 39, then "XC" and two digits
            // 00..99, giving eight characters in all.
            std::snprintf(swift, sizeof swift, "%c%c%c%cXC%02u", 'A' + static_cast<int>((h >> 24) % 26),
                          'A' + static_cast<int>((h >> 29) % 26), 'A' + static_cast<int>((h >> 34) % 26),
                          'A' + static_cast<int>((h >> 39) % 26), static_cast<unsigned>((h >> 44) % 100));
            char phone[32];
            // The area part is 10..99 after a leading 0, and the line is 0000..9999, as in
            // "(042)5550-0913".
            std::snprintf(phone, sizeof phone, "(0%02u)5550-%04u", static_cast<unsigned>((h >> 48) % 90 + 10),
                          static_cast<unsigned>((h >> 52) % 10000));
            const std::string name = std::string(place) + word + KindSuffix[static_cast<std::size_t>(kind)];
            const std::string shortName = std::string(place) + word;
            // The house number is next % 900 + 1, so it lies in 1..900.
            const std::string address = std::string(place) + "市" + Streets[(h >> 20) % Streets.size()]
                + std::to_string(next % 900 + 1) + "号";
            // Parameter order must match the column list written into sql above.
            params.insert(params.end(), {std::string(code), name, shortName, std::to_string(kind + 1),
                                         std::string(swift), address, std::string(phone)});
            // Placeholder numbers run on across rows: row r uses $(7r+1) to $(7r+7), so a full
            // batch of 200 rows ends at $1400.
            sql += r ? ", (" : "(";
            for (int c = 0; c < Columns; ++c)
                sql += (c ? ", $" : "$") + std::to_string(r * Columns + c + 1);
            sql += ")";
        }
        connection.execute(sql, params);
        done += rows;
    }
    // A single commit after all batches, so the whole count is added or none of it is.
    transaction.commit();
}

} // namespace corvane::erpdb
