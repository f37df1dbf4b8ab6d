#include "appserver/site/report_site.h"

#include "appserver/server_context.h"
#include "appserver/server_host.h"
#include "appserver/site/page_query.h"
#include "appserver/site/report_access.h"
#include "appserver/site/report_page.h"
#include "appserver/site/send_key.h"

#include "config/report_files.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace corvane::appserver::site {

namespace {

// A report's data or file larger than this is no report of this server.
constexpr std::uintmax_t MaxFileBytes = 256u << 20;

void secure(httplib::Response& response)
{
    // Pages carry neither scripts nor inline styles; their one style sheet is the site's.
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; "
                        "frame-ancestors 'none'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Cache-Control", "no-store");
}

std::string culture(const httplib::Request& request)
{
    return request.has_param("Culture") ? request.get_param_value("Culture") : std::string();
}

void refuse(const httplib::Request& request, httplib::Response& response, const Refusal& refusal)
{
    response.status = refusal.status();
    response.set_content(errorPage(culture(request), refusal), "text/html; charset=utf-8");
}

std::string readFile(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > MaxFileBytes)
        throw Refusal(404, "the report's file cannot be read");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in)
        throw Refusal(404, "the report's file cannot be read");
    return std::move(content).str();
}

// The checks every page and file of a report passes, in this order: the address, its
// age, then whose report it is.
std::pair<PageQuery, std::filesystem::path> checked(ServerContext& context, const httplib::Request& request)
{
    PageQuery query = PageQuery::parse(request.params);
    if (!isFreshSendKey(query.sendKey, std::chrono::system_clock::now(),
                        std::chrono::minutes(context.settings().reportSite.linkMinutes)))
        throw Refusal(403, "the link has expired");
    std::filesystem::path folder = reportFolderFor(context, query);
    return {std::move(query), std::move(folder)};
}

// A value of the query as the access log shows it: letters, digits and "_" only, so that
// no outside text can forge a line.
std::string logged(const httplib::Request& request, const char* key)
{
    const std::string value = request.has_param(key) ? request.get_param_value(key) : std::string();
    const bool plain = !value.empty() && value.size() <= 64 && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    });
    return plain ? value : "-";
}

template<typename Answer>
void answering(ServerContext& context, const httplib::Request& request, httplib::Response& response, Answer answer)
{
    secure(response);
    try {
        answer();
    } catch (const Refusal& refusal) {
        refuse(request, response, refusal);
    } catch (const std::exception& error) {
        context.log().write(std::string("report site: ") + request.path + ": " + error.what());
        refuse(request, response, Refusal(500, "the report cannot be shown"));
    }
    context.log().write("report site: " + std::to_string(response.status) + " " + request.path + " "
                        + logged(request, "MainTable") + " SendKey " + logged(request, "SendKey"));
}

/// Longer than any address the site has, with a deep folder path in front.
constexpr std::size_t MaxPathBytes = 512;

} // namespace

ReportSite::ReportSite(std::shared_ptr<ServerContext> context, const std::string& listen)
    : m_context(std::move(context))
    , m_server(std::make_unique<httplib::Server>())
{
    ServerContext& server = *m_context;
    // Below any path of plain folder names, as the site's address in the database says.
    const auto route = [](const char* name) {
        return std::string(R"((?:/[A-Za-z0-9_-]+)*/Server/)") + std::regex_replace(name, std::regex(R"(\.)"), R"(\.)");
    };
    m_server->Get(route(ReportPageName), [&server](const httplib::Request& request, httplib::Response& response) {
        answering(server, request, response, [&] {
            const auto [query, folder] = checked(server, request);
            std::error_code error;
            const ReportFiles files{std::filesystem::is_regular_file(config::reportFile(folder, query.program, "pdf"), error),
                                    std::filesystem::is_regular_file(config::reportFile(folder, query.program, "csv"), error)};
            const std::string data = readFile(config::reportFile(folder, query.program, "json"));
            response.set_content(reportPage(data, query, files), "text/html; charset=utf-8");
        });
    });
    m_server->Get(route(ReportFileName), [&server](const httplib::Request& request, httplib::Response& response) {
        answering(server, request, response, [&] {
            const auto [query, folder] = checked(server, request);
            const std::string kind = request.has_param("File") ? request.get_param_value("File") : std::string();
            if (kind != "pdf" && kind != "csv")
                throw Refusal(400, "File must be pdf or csv");
            const std::filesystem::path file = config::reportFile(folder, query.program, kind);
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error))
                throw Refusal(404, "the run wrote no such file");
            const std::string name = query.program + "_" + query.jobNumber + "." + kind;
            response.set_header("Content-Disposition",
                                (kind == "pdf" ? "inline; filename=\"" : "attachment; filename=\"") + name + "\"");
            response.set_content(readFile(file), kind == "pdf" ? "application/pdf" : "text/csv; charset=utf-8");
        });
    });
    m_server->Get(route(StyleSheetName), [](const httplib::Request&, httplib::Response& response) {
        secure(response);
        response.set_content(reportStyleSheet(), "text/css; charset=utf-8");
    });
    // Any other address, and any other method, gets the error page too.
    m_server->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty())
            return;
        secure(response);
        const int status = response.status == 405 ? 405 : 404;
        refuse(request, response, Refusal(status, status == 405 ? "the site answers GET only" : "there is no such page"));
    });
    m_server->set_payload_max_length(64 << 10);
    // Before routing, so before any body is read: the site takes no bodies at all (the
    // library would read a chunked body whatever its payload limit), and no path longer
    // than any of its own addresses (the route's pattern matches by recursion).
    m_server->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        const auto stop = [&](int status, const char* reason) {
            secure(response);
            response.set_header("Connection", "close");
            refuse(request, response, Refusal(status, reason));
            return httplib::Server::HandlerResponse::Handled;
        };
        if (request.method != "GET" && request.method != "HEAD")
            return stop(405, "the site answers GET only");
        if (request.has_header("Transfer-Encoding")
            || (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0"))
            return stop(400, "a request to the site carries no body");
        if (request.path.size() > MaxPathBytes)
            return stop(414, "there is no such page");
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // httplib shares its port with any other listener by default (SO_REUSEPORT): a second
    // server's site must be refused the port instead, as its job service is.
    m_server->set_socket_options([](socket_t socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    const auto [host, port] = splitListenAddress(listen);
    const std::string bindHost = host.size() > 2 && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
    m_port = port == 0 ? m_server->bind_to_any_port(bindHost) : (m_server->bind_to_port(bindHost, port) ? port : -1);
    if (m_port <= 0)
        throw std::runtime_error("the report site cannot listen on " + listen);
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listening = false;
    });
}

ReportSite::~ReportSite()
{
    // The socket listens from bind on, but stop() ends the loop only once the loop runs:
    // a site closed right after it opened would otherwise never stop.
    while (!m_server->is_running() && m_listening)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace corvane::appserver::site
