#pragma once

#include "erpdb/erpdb_config.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::shell {

/// The two forms of the file-list text that the new-file check reads.
enum class FileListForm {
    Xml,        ///< <File><Name>..</Name><Modify>..</Modify><Path>..</Path><Size>..</Size><SHA256>..</SHA256></File>
    Assignment, ///< Name = '..' Modify = '..' Path = '..' Size = '..' SHA256 = '..'
};

/// What the manager services need from the shell's settings.
struct ServicesConfig {
    erpdb::ErpDbConfig database;
    /// Interface code page ("936", "950", "437"): chooses the language of message texts.
    std::string uiCodePage = "936";
    /// Handed out as the manager's ProductID; the module passes it on unchanged.
    std::int32_t productId = 9;
    /// Folders holding the programs' server modules, searched in order by GetFileList.
    std::vector<std::filesystem::path> packageFolders;
    FileListForm fileListForm = FileListForm::Xml;

    /// From the server settings "CorvaneS.ini" in `serverPath`: section "ERP Database"
    /// and the package folders of section "WorkDLLPath" (each value a folder; relative
    /// ones, and ones starting with a backslash, lie below `serverPath`; none at all
    /// means "<serverPath>/S_PKG").
    static ServicesConfig fromServerSettings(const std::filesystem::path& serverPath, std::string uiCodePage);
};

/// Who is logged in: the database the manager reads messages and settings from.
struct ManagerSession {
    std::string userId;
    std::string companyId;
    std::string dbName;
};

} // namespace corvane::shell
