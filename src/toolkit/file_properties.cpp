/*
 * Builds a plain-text description of a file and shows it in an information box. filePropertiesText
 * takes the name and folder from the path, then, for a regular file, adds the size, the
 * modification time and an rwx permission string. showFileProperties puts that text into a
 * MessageBoxRequest and hands it to the current DialogService.
 */
#include "toolkit/file_properties.h"

#include "toolkit/dialog_service.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <system_error>

namespace corvane::toolkit {

namespace {

std::string permissionsText(std::filesystem::perms p)
{
    using std::filesystem::perms;
    std::string text;
    // Goes through the nine owner, group and others bits in that order, writing the letter for a
    // set bit and '-' for a clear one, so 0644 gives "rw-r--r--".
    for (auto [bit, letter] : {std::pair{perms::owner_read, 'r'}, {perms::owner_write, 'w'}, {perms::owner_exec, 'x'},
                               {perms::group_read, 'r'}, {perms::group_write, 'w'}, {perms::group_exec, 'x'},
                               {perms::others_read, 'r'}, {perms::others_write, 'w'}, {perms::others_exec, 'x'}})
        text += (p & bit) != perms::none ? letter : '-';
    return text;
}

} // namespace

std::string filePropertiesText(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing. A missing path, a directory or
    // any status error still gives the name and folder lines, then the cannot-read line.
    const auto status = std::filesystem::status(file, error);
    std::string text = "Name: " + file.filename().string() + "\nFolder: " + file.parent_path().string() + "\n";
    if (error || !std::filesystem::is_regular_file(status))
        return text + "The file cannot be read.";
    const QFileInfo info(QString::fromStdString(file.string()));
    text += "Size: " + QLocale::c().toString(info.size()).toStdString() + " bytes\n";
    text += "Modified: " + info.lastModified().toString("yyyy-MM-dd HH:mm:ss").toStdString() + "\n";
    text += "Access: " + permissionsText(status.permissions());
    return text;
}

void showFileProperties(const std::filesystem::path& file, Form* owner)
{
    MessageBoxRequest box;
    box.caption = file.filename().string() + " Properties";
    box.text = filePropertiesText(file);
    box.kind = MsgDlgType::Information;
    box.buttons = {MsgDlgBtn::OK};
    box.owner = owner;
    DialogService::current().messageBox(box);
}

} // namespace corvane::toolkit
