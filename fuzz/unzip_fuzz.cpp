// Archives come from a server: whatever names, attributes and data an archive holds,
// unpacking fails with a message or succeeds, and writes nothing outside its target folder.
#include "libs/downloader/failure.h"
#include "libs/downloader/unzip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

std::filesystem::path makeSandbox()
{
    std::string path = (std::filesystem::temp_directory_path() / "corvane-unzip-fuzz-XXXXXX").string();
    if (!mkdtemp(path.data()))
        std::abort();
    static const std::filesystem::path made = path;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The target lies one level down, so that anything written beside it shows.
    static const std::filesystem::path sandbox = makeSandbox();
    const auto archive = sandbox / "archive.zip";
    const auto target = sandbox / "target";
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        corvane::downloader::unzipArchive(archive.string(), target.string());
    } catch (const corvane::downloader::Failure&) {
        // a refused or damaged archive
    }
    for (const auto& entry : std::filesystem::directory_iterator(sandbox)) {
        const auto name = entry.path().filename();
        if (name != "archive.zip" && name != "target")
            std::abort();
    }
    std::filesystem::remove_all(target);
    return 0;
}
