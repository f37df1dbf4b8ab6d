#include "libs/downloader/unzip.h"

#include "libs/downloader/failure.h"
#include "libs/downloader/pending_file.h"
#include "libs/downloader/unique_fd.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <zip.h>

#include <cerrno>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::downloader {

namespace {

struct Entry {
    zip_uint64_t index = 0;
    std::string name;                 ///< as the archive gives it, for messages
    std::vector<std::string> folders; ///< the folders it lies in below the target, outermost first
    std::string fileName;             ///< empty for a folder entry
    mode_t mode = 0644;
};

std::string entryText(const std::string& name)
{
    return "entry " + inQuotes(name) + " of the archive";
}

std::string zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

Archive openArchive(const std::string& path)
{
    int code = 0;
    // CHECKCONS compares the central directory with the local headers: a damaged or
    // doctored archive fails here rather than halfway through.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip)
        throw Failure("cannot open the archive " + inQuotes(path) + ": " + zipErrorText(code));
    return Archive(zip, &zip_discard);
}

// A name is taken only when it stays below the target folder by its words alone: the
// folders on the way are then opened without following links (see Folders). libzip hands
// a name that holds a NUL with the NUL turned into a blank, so no part of a name can hide
// behind one: the whole name is judged.
Entry plan(zip_t* zip, zip_uint64_t index)
{
    const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
    if (!raw)
        throw Failure("entry " + std::to_string(index + 1) + " of the archive has no readable name: "
                      + zip_strerror(zip));
    Entry entry;
    entry.index = index;
    entry.name = raw;
    const std::string& name = entry.name;
    const auto refuse = [&](const std::string& why) { return Failure(entryText(name) + " " + why); };
    if (name.empty())
        throw refuse("has no name");
    if (name.front() == '/' || platform::startsWithDrive(name))
        throw refuse("has an absolute path");
    if (name.find('\\') != std::string::npos)
        throw refuse("has a backslash in its name");

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        throw refuse("cannot be read: " + std::string(zip_strerror(zip)));
    const mode_t unixMode = system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
    const mode_t type = unixMode & S_IFMT;
    if (type == S_IFLNK)
        throw refuse("is a symbolic link");
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        throw refuse("is not a file or a folder");
    const bool folder = name.back() == '/' || type == S_IFDIR;
    // Only the executable bits are taken from the archive; never set-uid, set-gid or sticky.
    entry.mode = 0644 | (unixMode & 0111);

    for (const std::string& part : platform::split(name, '/')) {
        if (part == "..")
            throw refuse("leaves the target folder");
        if (!part.empty() && part != ".")
            entry.folders.push_back(part);
    }
    if (!folder) {
        if (entry.folders.empty())
            throw refuse("names no file");
        entry.fileName = std::move(entry.folders.back());
        entry.folders.pop_back();
    }
    return entry;
}

// The target folder and the folders below it, opened one step at a time without following
// symbolic links, and created when missing. Unless kept, the folders it created are
// removed again (those that are empty) when it goes.
class Folders {
public:
    explicit Folders(const std::string& target) : m_target(target)
    {
        UniqueFd folder(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder)
            throw systemFailure("cannot open the folder " + inQuotes(target), errno);
        m_open.emplace(std::string(), std::move(folder));
    }
    ~Folders()
    {
        if (m_kept)
            return;
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
            unlinkat(m_open.at(it->first).get(), it->second.c_str(), AT_REMOVEDIR);
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    /// The open folder of a path below the target; its text for messages in `path`.
    int open(const Entry& entry, std::string& path)
    {
        std::string key;
        for (const std::string& part : entry.folders) {
            const std::string parentKey = key;
            key = key.empty() ? part : key + "/" + part;
            if (m_open.count(key))
                continue;
            const int parent = m_open.at(parentKey).get();
            UniqueFd folder = openBelow(parent, part);
            if (!folder && errno == ENOENT) {
                if (mkdirat(parent, part.c_str(), 0755) != 0)
                    throw systemFailure(entryText(entry.name) + ": cannot create the folder " + inQuotes(pathOf(key)),
                                        errno);
                m_created.emplace_back(parentKey, part);
                folder = openBelow(parent, part);
            }
            if (!folder && isLink(parent, part))
                throw Failure(entryText(entry.name) + ": the folder " + inQuotes(pathOf(key))
                              + " is a symbolic link, which is never followed");
            if (!folder)
                throw systemFailure(entryText(entry.name) + ": cannot open the folder " + inQuotes(pathOf(key)), errno);
            m_open.emplace(key, std::move(folder));
        }
        path = pathOf(key);
        return m_open.at(key).get();
    }

    void keep() { m_kept = true; }

private:
    static bool isLink(int parent, const std::string& name)
    {
        struct stat status {};
        return fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
    }
    static UniqueFd openBelow(int parent, const std::string& name)
    {
        return UniqueFd(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    std::string pathOf(const std::string& key) const { return platform::joinPath(m_target, key); }

    std::string m_target;
    std::map<std::string, UniqueFd> m_open;                     ///< by path below the target, "" the target
    std::vector<std::pair<std::string, std::string>> m_created; ///< parent's key and name, in creation order
    bool m_kept = false;
};

void unpack(zip_t* zip, const Entry& entry, PendingFile& file)
{
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> data(zip_fopen_index(zip, entry.index, 0), &zip_fclose);
    if (!data)
        throw Failure(entryText(entry.name) + " cannot be read: " + zip_strerror(zip));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        // At the end of the entry libzip checks its CRC.
        const zip_int64_t count = zip_fread(data.get(), buffer.data(), buffer.size());
        if (count < 0)
            throw Failure(entryText(entry.name) + " cannot be read: " + zip_file_strerror(data.get()));
        if (count == 0)
            return;
        file.write(buffer.data(), static_cast<std::size_t>(count));
    }
}

} // namespace

int unzipArchive(const std::string& archivePath, const std::string& targetFolder)
{
    const Archive archive = openArchive(archivePath);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i)
        entries.push_back(plan(archive.get(), static_cast<zip_uint64_t>(i)));

    if (!platform::ensureFolder(targetFolder))
        throw Failure("cannot create the folder " + inQuotes(targetFolder));
    Folders folders(targetFolder);
    // Declared after the folders: files not committed go first, then the folders created.
    std::deque<PendingFile> files;
    for (const Entry& entry : entries) {
        std::string folderPath;
        const int folder = folders.open(entry, folderPath);
        if (entry.fileName.empty())
            continue;
        files.emplace_back(folder, folderPath, entry.fileName, entry.mode);
        unpack(archive.get(), entry, files.back());
        files.back().finish();
    }
    for (const PendingFile& file : files) {
        if (file.nameIsTakenByFolder())
            throw Failure("cannot replace " + inQuotes(file.path()) + ": a folder of that name is in the way");
    }
    for (PendingFile& file : files)
        file.commit();
    folders.keep();
    return static_cast<int>(files.size());
}

} // namespace corvane::downloader
