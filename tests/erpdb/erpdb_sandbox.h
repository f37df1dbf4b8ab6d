#pragma once

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

/// Company databases for one test on one backend: SQLite files in a temporary folder, or
/// databases in the process's throw-away PostgreSQL cluster (PgCluster). Every database
/// made through it is dropped at the end.
class ErpDbSandbox {
public:
    explicit ErpDbSandbox(erpdb::Backend backend);
    ~ErpDbSandbox();

    /// False (see reason) when the backend cannot run here: PostgreSQL missing.
    bool available() const { return m_available; }
    const std::string& reason() const { return m_reason; }
    const erpdb::ErpDbConfig& config() const { return m_config; }

    /// A name no other database of the process uses; dropped at the end.
    std::string newName();
    /// A new database with the demo data (cheap password hashes), where every seeded
    /// user signs in with its own code (as chosen by the user: no change due).
    std::unique_ptr<erpdb::Database> createSeeded(const std::string& name, int generatedInstitutions = 0);
    std::unique_ptr<erpdb::Database> createEmpty(const std::string& name);

    /// Every row of every table, as text: what a read must leave unchanged.
    static std::string dump(erpdb::Connection& connection);
    /// Gives the seeded users 001, 102, 205 and 310 their own code as password, as the
    /// tests log in with; the product seeds random ones.
    static void setKnownPasswords(erpdb::Connection& connection);

private:
    erpdb::ErpDbConfig m_config;
    bool m_available = true;
    std::string m_reason;
    std::unique_ptr<TempDir> m_folder;
    std::vector<std::string> m_names;
};

/// Test names: "SQLite", "PostgreSQL".
std::string backendLabel(const ::testing::TestParamInfo<erpdb::Backend>& info);

/// A fixture for tests that run on both backends with the same expectations.
class BothBackends : public ::testing::TestWithParam<erpdb::Backend> {
protected:
    void SetUp() override;
    ErpDbSandbox& sandbox() { return *m_sandbox; }

private:
    std::unique_ptr<ErpDbSandbox> m_sandbox;
};

} // namespace corvane::test
