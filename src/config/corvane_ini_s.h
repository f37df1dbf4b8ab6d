#pragma once

#include "config/corvane_ini.h"

#include <string>
#include <vector>

namespace corvane::config {

/// The server settings: registry "ServerPath" and "CorvaneS.ini", read once when created.
/// A missing registry key or an empty ServerPath leaves the defaults and no package folders.
class TCorvaneIniS : public CorvaneIni {
public:
    TCorvaneIniS();

    /// Ends with "/"; "" when not set.
    std::string ServerPath;
    /// The folders of the programs' server modules, each ending with "/": the entries of
    /// section "WorkDLLPath" in file order, resolved against ServerPath, or ServerPath +
    /// "S_PKG/" when the section has none.
    std::vector<std::string> PackageFolders;

    /// Where the server modules write their reports, ending with "/": section "Reports",
    /// key "Folder", resolved like a package folder; ServerPath + "Reports/" when not set,
    /// "" without a ServerPath. One folder per company, user and report key below it
    /// (report_files.h).
    std::string ReportsFolder;

    /// Replaces the list's content with PackageFolders.
    void copyPackageFoldersTo(std::vector<std::string>& list) const;
};

} // namespace corvane::config
