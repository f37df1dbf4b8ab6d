#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace corvane::appserver {
class ServerContext;
}

namespace corvane::appserver::site {

/// The web report site of the application server, over HTTP, below any path of folder
/// names (the site address of the web report configuration, e.g. "/webreport"):
///   GET /Server/ReportView.aspx?UserID=..&CompanyID=..&DbName=..&Culture=..&ReportID=..
///       &ExtName=..&MainTable=..&IsPageBreak='N'&SendKey=YYYYMMDDHHMMSS[&Page=N]
///       the report page of a run whose web data the server module prepared
///   GET /Server/ReportFile.aspx?<the same>&File=pdf|csv   the run's PDF or CSV
///   GET /Server/ReportView.css                              the pages' style sheet
/// A page is answered only for a SendKey within [Report Site] LinkMinutes of this server's
/// clock and a request registered for the query's user, company and database; anything
/// else gets an error page (400, 403, 404). Every answer forbids scripts, frames and
/// content sniffing and is not cached.
class ReportSite {
public:
    /// Starts listening on "host:port" (port 0: any free port) on a thread of its own;
    /// raises std::runtime_error when it cannot.
    ReportSite(std::shared_ptr<ServerContext> context, const std::string& listen);
    /// Stops listening and waits for the requests under way.
    ~ReportSite();
    ReportSite(const ReportSite&) = delete;
    ReportSite& operator=(const ReportSite&) = delete;

    int port() const { return m_port; }

private:
    std::shared_ptr<ServerContext> m_context;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listening{true};
    int m_port = 0;
};

} // namespace corvane::appserver::site
