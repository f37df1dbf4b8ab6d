// Running the program's server module in this process: finding its file in the server
// package folders, bringing it up to date, loading it and handing it the run array.
#include "module/report/base_rpt.h"

#include "module/env/new_file_check.h"
#include "module/framework/late_bound.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/unicode.h"

#include "config/corvane_ini_s.h"

#include "toolkit/application.h"
#include "toolkit/dialog_service.h"
#include "toolkit/form.h"

#include <corvane/server_module.h>

#include <exception>
#include <filesystem>
#include <system_error>

namespace corvane::module {

std::string TfrmBaseRpt::findServerModule(const std::string& programCode)
{
    std::vector<std::string> folders;
    {
        const config::TCorvaneIniS settings;
        settings.copyPackageFoldersTo(folders);
    }
    const std::string fileName = platform::sharedLibraryFileName(programCode + "S.DLL");
    const RetryQuestion askRetry = [this](const std::string& text) {
        return ShowMessageBox(text, toolkit::MsgDlgType::Error, {toolkit::MsgDlgBtn::Abort, toolkit::MsgDlgBtn::Retry})
               == toolkit::ModalResult::Retry;
    };
    // The server's file list of the module, then the new-file check of the local copy.
    const auto upToDate = [&](const std::string& file) {
        const std::string list =
            tryInvoke(Manager, "GetFileList", {Variant::arrayOf({platform::lowered(platform::fileNameOf(file))})})
                .value_or(Variant(""))
                .toText();
        const NewFileResult check = CheckNewFile(list, file, askRetry);
        if (!check.current)
            RecordError(check.message);
        return check.current;
    };

    std::string packageFolder;
    for (const std::string& folder : folders) {
        if (packageFolder.empty() && platform::uppered(folder).find("S_PKG") != std::string::npos)
            packageFolder = folder;
        if (const auto found = platform::findFileNoCase(folder, fileName); found && upToDate(found->string()))
            return found->string();
    }
    if (folders.empty())
        return {};
    // Not here yet (or not current where it was): fetched into the package folder.
    const std::string file = (packageFolder.empty() ? folders.front() : packageFolder) + fileName;
    return upToDate(file) ? file : std::string();
}

bool TfrmBaseRpt::RunServerModule(const std::string& jobNumber, const std::string& programCode,
                                  const std::string& reportKey, int runMode, const Variant& values,
                                  const std::string& dbName, const std::string& programType,
                                  const std::string& serverClassName, const std::string& userID,
                                  const std::string& companyID, const std::string& extName)
{
    (void)serverClassName;
    // Pending messages may hold a close request: the form is freed after the run.
    const toolkit::FreeGuard guard(*this);
    toolkit::Application::instance().processMessages();
    bool result = false;
    const std::string file = findServerModule(programCode);
    // A report that cannot even start says why: the user would otherwise see nothing.
    std::optional<platform::Library> library;
    std::error_code missing;
    if (file.empty() || !std::filesystem::exists(file, missing))
        RecordError("The server module " + platform::sharedLibraryFileName(programCode + "S.DLL")
                    + " is not in the server package folders.");
    else if (!(library = platform::Library::loadFile(file)))
        RecordError("The server module " + file + " cannot be loaded: " + platform::Library::lastError());

    const auto getController =
        library ? reinterpret_cast<GetSvrControllerFunction>(library->symbol(GetSvrControllerSymbol)) : nullptr;
    if (library && !getController)
        RecordError("The server module " + file + " has no " + GetSvrControllerSymbol + ".");
    if (ServerModuleController* controller = getController ? getController() : nullptr) {
        Variant run = Variant::array({{0, 11}});
        run.at(0) = Variant(jobNumber);
        run.at(1) = Variant(extName);
        run.at(2) = Variant(companyID);
        run.at(3) = Variant(userID);
        run.at(4) = Variant(dbName);
        run.at(5) = values;
        run.at(6) = Variant(runMode);
        run.at(7) = Variant(platform::uppered(programType));
        run.at(8) = Variant(reportKey);
        run.at(9) = Variant(ProductID);
        run.at(10) = Variant(DirectQuery ? 1 : 0);
        run.at(11) = Variant(UICodePage());
        std::u16string error;
        try {
            result = controller->Run(run, error) == 0;
        } catch (const std::exception& raised) {
            error = platform::utf8ToUtf16(raised.what());
        }
        if (!result)
            RecordError(platform::utf16ToUtf8(error));
        std::u16string last;
        controller->GetLastMessage(last);
        const std::string message = platform::utf16ToUtf8(last);
        // A failed run without a last message of its own keeps its error: clearing it
        // would show a failed query as one that had nothing to say.
        if (result || !platform::trimmed(message).empty())
            RecordError(message);
        controller->Release();
    }
    library.reset();
    toolkit::Application::instance().processMessages();
    return result;
}

} // namespace corvane::module
