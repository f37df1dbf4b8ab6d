/*
 * Builds a logged-in session from the environment and the login. It makes a manager object for the
 * session, reads the programs the user may run, and starts the server's job runner when that is
 * asked for and the server runs in this process. A program is started by finding its module file
 * in the plug-in folders and loading each file once into a cached library. That library and a
 * per-program manager then go to a new ProgramRunner. Per-program managers are made on first use
 * and share the session manager's context.
 */
#include "shell/app/shell_session.h"

#include "shell/app/plugin_library.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"

#include <corvane/class_registry.h>

namespace corvane::shell {

namespace {

constexpr const char* JobRunnerClassName = "ReportCounterS.JobRunner";

} // namespace

ShellSession::ShellSession(ShellEnvironment environment, LoginParams login)
    : m_environment(std::move(environment)), m_login(std::move(login))
{
    m_manager = ManagerObject::create(m_environment.services, {m_login.user, m_login.company, m_login.database});
    m_programs = programsForUser(m_manager->context().sessionDatabase().connection(), m_login.user,
                                 m_environment.uiCodePage);
    // Only the in-process server has its jobs run here; a remote one runs its own.
    if (m_environment.runJobs && m_environment.appServerInProcess) {
        // A failure leaves m_jobRunner empty, so runsJobs() answers false and only the note says
        // why.
        try {
            m_jobRunner = createObject(JobRunnerClassName);
            m_jobRunnerNote =
                m_environment.texts.text("JobsRunHere", "作业由本程序执行（%1）").arg(JobRunnerClassName).toStdString();
        } catch (const std::exception& error) {
            // The shell works on without it; the jobs wait for a server that runs them.
            m_jobRunnerNote = m_environment.texts.text("JobsNotRunHere", "无法建立 %1，作业不在本程序执行：%2")
                                 .arg(JobRunnerClassName, QString::fromStdString(error.what()))
                                 .toStdString();
        }
    }
}

ShellSession::~ShellSession() = default;

Variant ShellSession::managerVariant(const std::string& program)
{
    // operator[] inserts an empty pointer for a new code, so the first call for a program creates
    // its manager and later calls return that same object.
    auto& manager = m_programManagers[program];
    if (!manager)
        manager = std::make_shared<ManagerObject>(m_manager->sharedContext(), program);
    return Variant(std::static_pointer_cast<Dispatch>(manager));
}

std::unique_ptr<ProgramRunner> ShellSession::startProgram(const ProgramEntry& program, ProgramRunner::EventSink events)
{
    const auto file = findPluginFile(m_environment.pluginFolders, program.moduleFile);
    if (!file) {
        std::string folders;
        for (const auto& folder : m_environment.pluginFolders)
            folders += (folders.empty() ? "" : ", ") + folder.string();
        throw PluginError("the plug-in file " + program.moduleFile + " of program " + program.code
                          + " is in none of the plug-in folders (" + (folders.empty() ? "none set" : folders) + ")");
    }
    // Cached by file path, so programs that share one module file share one loaded library; the
    // runner holds a shared pointer to it.
    auto& library = m_libraries[*file];
    if (!library)
        library = PluginLibrary::load(*file);
    return std::make_unique<ProgramRunner>(library, managerVariant(program.code), std::move(events));
}

} // namespace corvane::shell
