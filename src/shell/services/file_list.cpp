/*
 * Describes one package file for GetFileList. The name must be a bare file name, and the package
 * folders are searched in order. The first regular file found directly inside its folder, with
 * links resolved, is described by name, UTC modification stamp, full path, size and SHA-256,
 * either as XML or as quoted name = value pairs. When no folder holds it, the answer is an empty
 * string.
 */
#include "shell/services/file_list.h"

#include "platform/file_hash.h"
#include "platform/paths.h"

#include <corvane/dispatch.h>

#include <chrono>
#include <ctime>

namespace corvane::shell {

namespace {

// Fourteen digits, from the year down to the seconds, in UTC.
std::string stamp(const std::filesystem::path& file)
{
    const auto written = std::filesystem::last_write_time(file);
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
    return text;
}

// The file itself, links followed, lies in the folder: a link out of a package folder
// names nothing the server offers.
bool insideFolder(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    std::error_code ec;
    const auto real = std::filesystem::canonical(file, ec);
    if (ec)
        return false;
    const auto base = std::filesystem::canonical(folder, ec);
    if (ec)
        return false;
    // The file's real parent must equal the real folder exactly, so a file in a subfolder is
    // refused as well as one reached through a link out of the folder.
    return real.parent_path() == base;
}

} // namespace

std::string fileListText(const std::vector<std::filesystem::path>& packageFolders, std::string_view fileName,
                         FileListForm form)
{
    // The name comes from the caller: it names a file in a package folder, nothing else.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string_view::npos
        || fileName.find('\\') != std::string_view::npos || fileName.find('\0') != std::string_view::npos)
        throw DispatchError("GetFileList: \"" + std::string(fileName.substr(0, 80)) + "\" is not a file name");

    for (const auto& folder : packageFolders) {
        const auto found = platform::findFileNoCase(folder, fileName);
        std::error_code ec;
        if (!found || !std::filesystem::is_regular_file(*found, ec) || !insideFolder(*found, folder))
            continue;
        const auto hash = platform::sha256OfFile(*found);
        // A file whose hash cannot be computed is skipped and the next folder is tried.
        if (!hash)
            continue;
        const std::string name = found->filename().string();
        const std::string modified = stamp(*found);
        const std::string path = found->string();
        const std::string size = std::to_string(std::filesystem::file_size(*found, ec));
        if (form == FileListForm::Xml)
            return "<File><Name>" + name + "</Name><Modify>" + modified + "</Modify><Path>" + path + "</Path><Size>"
                + size + "</Size><SHA256>" + *hash + "</SHA256></File>";
        return "Name = '" + name + "' Modify = '" + modified + "' Path = '" + path + "' Size = '" + size
            + "' SHA256 = '" + *hash + "'";
    }
    return {};
}

} // namespace corvane::shell
