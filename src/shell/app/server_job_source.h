#pragma once

#include "shell/app/app_server_link.h"
#include "shell/ui/job_source.h"

#include <corvane/variant.h>

#include <memory>
#include <string>

namespace corvane::shell {

struct ShellEnvironment;

/// The job monitor's source over the application server object, called late-bound
/// (ListRequests, RequestDetail, RerunRequest, CancelRequest) always for the login user:
/// the server shows nobody another user's requests.
class ServerJobSource : public JobSource {
public:
    /// Over a server object already made (in-process or a remote proxy).
    ServerJobSource(Variant server, std::string user);
    ServerJobSource(std::shared_ptr<AppServerLink> link, std::string user);
    ~ServerJobSource() override;

    /// The server the environment names: the in-process object by class name when the
    /// settings say so, else a connection with the session the shell opened at login. Raises
    /// JobSourceError saying why it cannot be reached.
    static std::unique_ptr<ServerJobSource> open(const ShellEnvironment& environment, std::string user);

    std::vector<JobRequestRow> requests() override;
    JobRequestDetail detail(const std::string& number) override;
    std::int64_t rerun(const std::string& number, std::int64_t runNumber) override;
    void cancel(const std::string& number) override;

private:
    /// Calls a member with its one array argument; a refusal becomes JobSourceError.
    Variant call(const char* member, std::initializer_list<Variant> arguments);

    std::shared_ptr<AppServerLink> m_link;
    std::string m_user;
};

} // namespace corvane::shell
