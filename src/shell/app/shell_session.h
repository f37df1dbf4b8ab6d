#pragma once

#include "shell/app/program_catalog.h"
#include "shell/app/program_runner.h"
#include "shell/app/shell_environment.h"

#include <map>
#include <memory>
#include <vector>

namespace corvane::shell {

class ManagerObject;
class PluginLibrary;

/// A logged-in shell: the installation, the login, the manager objects the plug-ins get
/// in HostObject (one per program, sharing one context, so each program's lookups keep
/// to that program's data scope), and the programs the user may run.
class ShellSession {
public:
    ShellSession(ShellEnvironment environment, LoginParams login);
    ~ShellSession();

    const ShellEnvironment& environment() const { return m_environment; }
    const LoginParams& login() const { return m_login; }
    /// The session's manager, serving no particular program.
    ManagerObject& manager() { return *m_manager; }
    /// The manager a program's form gets.
    Variant managerVariant(const std::string& program);
    const std::vector<ProgramEntry>& programs() const { return m_programs; }

    /// The plug-in of a program loaded and a controller made; raises PluginError when the
    /// file is missing or unusable.
    std::unique_ptr<ProgramRunner> startProgram(const ProgramEntry& program, ProgramRunner::EventSink events = {});

    /// What became of running the stored jobs in this process (RunJobs = 1 with the
    /// in-process server), for the log: "" when it was not asked for.
    const std::string& jobRunnerNote() const { return m_jobRunnerNote; }
    bool runsJobs() const { return !m_jobRunner.isEmpty(); }

    /// The value a form gets as its last login parameter.
    static Variant hostExtra() { return Variant(std::string("corvane-shell")); }

private:
    ShellEnvironment m_environment;
    LoginParams m_login;
    std::shared_ptr<ManagerObject> m_manager;
    std::vector<ProgramEntry> m_programs;
    std::map<std::filesystem::path, std::shared_ptr<PluginLibrary>> m_libraries;
    std::map<std::string, std::shared_ptr<ManagerObject>> m_programManagers;
    /// The server's job runner, kept for the session: it stops when released.
    Variant m_jobRunner;
    std::string m_jobRunnerNote;
};

} // namespace corvane::shell
