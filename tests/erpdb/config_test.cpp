/*
 * Tests how settings text becomes an ErpDbConfig, how a scope string becomes a DataScope, and how
 * tab-separated text becomes a TsvTable. Most config cases go through fromText, which parses INI
 * text and resolves folders against one fixed base, so expected paths can be written in full; load
 * is checked against a real file in a temporary folder. The DataScope cases pin down that
 * malformed input collapses to showing nothing, and the TSV cases pin down escapes and the exact
 * error text.
 */
#include "erpdb/data_scope.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/tsv.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using erpdb::Backend;
using erpdb::ConfigError;
using erpdb::DataScope;
using erpdb::ErpDbConfig;

// Every config case resolves against the base "/srv/corvane", so "DataFolder=db" is expected as
// "/srv/corvane/db", while an absolute folder such as "/var/lib/corvane" is kept as written.
ErpDbConfig fromText(std::string_view text)
{
    return ErpDbConfig::fromIni(platform::IniFile::parse(text), "/srv/corvane");
}

TEST(ErpDbConfig, ReadsTheErpDatabaseSection)
{
    const auto sqlite = fromText("[ERP Database]\nBackend=sqlite\nDataFolder=db\n");
    EXPECT_EQ(sqlite.backend, Backend::SQLite);
    EXPECT_EQ(sqlite.dataFolder, "/srv/corvane/db");

    // Empty text yields the defaults: SQLite, a "Data" folder under the base, and a 10000 ms limit
    // for outside SQL.
    const auto defaults = fromText("");
    EXPECT_EQ(defaults.backend, Backend::SQLite);
    EXPECT_EQ(defaults.dataFolder, "/srv/corvane/Data");
    EXPECT_EQ(defaults.outsideSqlTimeoutMs, 10000);

    // The section and key names are lower case here, there are blanks around "=", and the backend
    // name differs in case, yet all are read; the maintenance database is absent from the text, so
    // "postgres" is its default.
    const auto pg = fromText("[erp database]\nbackend = PostgreSQL\nHost=/run/postgresql\nPort=5433\nUser=corvane\n"
                             "ReaderRole=corvane_reader\nSslMode=require\nOutsideSqlTimeoutMs=2500\n"
                             "DataFolder=/var/lib/corvane\n");
    EXPECT_EQ(pg.backend, Backend::PostgreSQL);
    EXPECT_EQ(pg.postgres.host, "/run/postgresql");
    EXPECT_EQ(pg.postgres.port, "5433");
    EXPECT_EQ(pg.postgres.user, "corvane");
    EXPECT_EQ(pg.postgres.maintenanceDb, "postgres");
    EXPECT_EQ(pg.postgres.readerRole, "corvane_reader");
    EXPECT_EQ(pg.postgres.sslMode, "require");
    EXPECT_EQ(pg.outsideSqlTimeoutMs, 2500);
    EXPECT_EQ(pg.dataFolder, "/var/lib/corvane");
}

// A Password key throws ConfigError even when its value is empty, as does an unknown backend or a
// port or timeout that is not a non-negative number.
TEST(ErpDbConfig, RefusesPasswordsAndBadValues)
{
    struct {
        const char* desc;
        const char* text;
    } cases[] = {
        {"password", "[ERP Database]\nBackend=PostgreSQL\nPassword=secret\n"},
        {"empty password", "[ERP Database]\nPassword=\n"},
        {"unknown backend", "[ERP Database]\nBackend=Oracle\n"},
        {"port not a number", "[ERP Database]\nPort=54x\n"},
        {"timeout not a number", "[ERP Database]\nOutsideSqlTimeoutMs=soon\n"},
        {"negative timeout", "[ERP Database]\nOutsideSqlTimeoutMs=-5\n"},
    };
    // Each case must throw on its own; the streamed description names the case that did not.
    for (const auto& c : cases)
        EXPECT_THROW(fromText(c.text), ConfigError) << c.desc;
}

TEST(ErpDbConfig, LoadsTheSettingsFileBesideItsFolder)
{
    TempDir dir;
    const auto file = dir.write("CorvaneS.ini", "[ERP Database]\nDataFolder=erp\n");
    // load resolves DataFolder against the folder holding the file, so "erp" becomes dir/"erp"; a
    // missing file yields the defaults, so its folder is dir/"Data".
    EXPECT_EQ(ErpDbConfig::load(file).dataFolder, dir.path() / "erp");
    EXPECT_EQ(ErpDbConfig::load(dir.path() / "missing.ini").dataFolder, dir.path() / "Data");
}

TEST(DataScope, NarrowsOrShowsNothingButNeverWidens)
{
    using Mode = DataScope::Mode;
    // A scope text is a mode, a count and that many values, each ended by the separator. Only a
    // well-formed KIND or CODE list narrows, matching the mode in any case; an empty mode or "0"
    // means everything. A count that disagrees with the values, a count that is not a number or is
    // negative, an empty list, an unknown mode or missing separators all give Mode::Nothing. For
    // example "KIND", "3", "1" declares three values but carries one, so nothing is shown.
    struct {
        const char* desc;
        std::string text;
        Mode mode;
        std::vector<std::string> values;
    } cases[] = {
        {"no scope", "", Mode::Everything, {}},
        {"empty mode, no values", "\x03" "0\x03", Mode::Everything, {}},
        {"mode 0", "0\x03" "0\x03", Mode::Everything, {}},
        {"kinds", "KIND\x03" "2\x03" "1\x03" "3\x03", Mode::Kinds, {"1", "3"}},
        {"kinds, mode in lower case", "kind\x03" "1\x03" "9\x03", Mode::Kinds, {"9"}},
        {"codes", "CODE\x03" "1\x03" "1001\x03", Mode::Codes, {"1001"}},
        {"count larger than the values", "KIND\x03" "3\x03" "1\x03", Mode::Nothing, {}},
        {"count smaller than the values", "KIND\x03" "1\x03" "1\x03" "2\x03", Mode::Nothing, {}},
        {"count not a number", "KIND\x03" "x\x03" "1\x03", Mode::Nothing, {}},
        {"negative count", "KIND\x03" "-1\x03", Mode::Nothing, {}},
        {"kinds without values", "KIND\x03" "0\x03", Mode::Nothing, {}},
        {"unknown mode", "DEPT\x03" "1\x03" "FIN\x03", Mode::Nothing, {}},
        {"mode alone", "KIND\x03", Mode::Nothing, {}},
        {"no separators", "garbage", Mode::Nothing, {}},
    };
    for (const auto& c : cases) {
        const auto scope = DataScope::parse(c.text);
        EXPECT_EQ(scope.mode(), c.mode) << c.desc;
        EXPECT_EQ(scope.values(), c.values) << c.desc;
    }
}

TEST(DataScope, NarrowsWithBoundParameters)
{
    std::string sql = "SELECT * FROM institutions i WHERE i.kind = $1";
    erpdb::Params params{std::string("1")};
    // narrowInstitutions appends an AND clause on the given alias and numbers its placeholders
    // after the existing ones: one parameter is already bound, so the two codes become $2 and $3,
    // and the code with a quote reaches params[1] unchanged instead of being written into the SQL.
    DataScope::parse("CODE\x03" "2\x03" "1001'--\x03" "2001\x03").narrowInstitutions(sql, params, "i");
    EXPECT_EQ(sql, "SELECT * FROM institutions i WHERE i.kind = $1 AND i.code IN ($2, $3)");
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(std::get<std::string>(params[1]), "1001'--");
}

TEST(Tsv, ReadsEscapesAndNamesTheBadLine)
{
    // The comment line and the blank line are skipped and the first remaining line is the header.
    // An escaped t gives a tab, a doubled backslash gives one backslash (so the second cell starts
    // with a backslash and the letter n, not a newline), escaped r and n give CR and LF, and a
    // leading tab gives an empty first cell.
    const auto table = erpdb::TsvTable::parse("# comment\na\tb\n\nx\\ty\t\\\\n\\r\\n\n\tlast\n", "t.tsv");
    ASSERT_EQ(table.columns, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0][0], "x\ty");
    EXPECT_EQ(table.rows[0][1], "\\n\r\n");
    EXPECT_EQ(table.rows[1][0], "");

    // The error names the file and the line counted over all lines of the text: the short row "3"
    // is the third line and has 1 cell against the header's 2.
    try {
        erpdb::TsvTable::parse("a\tb\n1\t2\n3\n", "t.tsv");
        FAIL() << "a short row is an error";
    } catch (const erpdb::TsvError& error) {
        EXPECT_STREQ(error.what(), "t.tsv:3: 1 cells, the header has 2");
    }
    // An unknown escape and a backslash ending a cell are errors too.
    EXPECT_THROW(erpdb::TsvTable::parse("a\n\\q\n", "t.tsv"), erpdb::TsvError);
    EXPECT_THROW(erpdb::TsvTable::parse("a\nx\\\n", "t.tsv"), erpdb::TsvError);
}

} // namespace
} // namespace corvane::test
