#include "shell/services/file_list.h"

#include "platform/paths.h"

#include <corvane/dispatch.h>

#include <openssl/evp.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>

namespace corvane::shell {

namespace {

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

} // namespace

std::optional<std::string> sha256OfFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
    if (in.bad())
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1)
        return std::nullopt;
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xf];
    }
    return text;
}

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
        if (!found || !std::filesystem::is_regular_file(*found, ec))
            continue;
        const auto hash = sha256OfFile(*found);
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
