#pragma once

#include "toolkit/export.h"
#include "toolkit/types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace corvane::toolkit {

class Form;

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom }; // mtWarning ...
enum class MsgDlgBtn { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help }; // mbYes ...
using MsgDlgButtons = EnumSet<MsgDlgBtn>;

/// One message box: its text, caption, kind, buttons, the default and the focused
/// button, and captions that replace the standard ones (the forms' Chinese captions).
struct CORVANE_TOOLKIT_API MessageBoxRequest {
    std::string text;
    std::string caption;
    MsgDlgType kind = MsgDlgType::Information;
    MsgDlgButtons buttons{MsgDlgBtn::OK};
    std::optional<MsgDlgBtn> defaultButton;
    std::optional<MsgDlgBtn> focusedButton;
    std::map<MsgDlgBtn, std::string> captions;
    std::string fontName;   ///< empty: the toolkit's message font
    int fontCharset = 1;
    Form* owner = nullptr;  ///< the form the box belongs to, if any
};

/// The modal result a button gives (mbYes -> mrYes, mbHelp -> mrNone).
CORVANE_TOOLKIT_API int modalResultOf(MsgDlgBtn button);
/// The button a box presses on Enter when none is named: OK, else Yes, else Retry, else
/// the first button.
CORVANE_TOOLKIT_API MsgDlgBtn defaultButtonOf(const MessageBoxRequest& request);
CORVANE_TOOLKIT_API const char* msgDlgTypeName(MsgDlgType kind);
CORVANE_TOOLKIT_API const char* msgDlgBtnName(MsgDlgBtn button);
/// The standard caption of a button ("OK", "&Yes", ...).
CORVANE_TOOLKIT_API std::string standardCaption(MsgDlgBtn button);

/// Message boxes and modal forms for the whole process. The host sets the service: real
/// Qt dialogs (QtDialogService, the default) or a scripted one for tests and unattended
/// runs (ScriptedDialogService). The toolkit and the module show every box and every
/// modal form through it.
class CORVANE_TOOLKIT_API DialogService {
public:
    virtual ~DialogService();
    /// Shows the box modally; the modal result of the button pressed.
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    /// Shows the form modally; its modal result.
    virtual int showModal(Form& form) = 0;

    /// The service in use.
    static DialogService& current();
    /// Puts a service in use (nullptr: back to the Qt one); the previous one.
    static std::shared_ptr<DialogService> setCurrent(std::shared_ptr<DialogService> service);
};

/// A box with the given text, kind and buttons through the current service.
CORVANE_TOOLKIT_API int messageDlg(const std::string& text, MsgDlgType kind, MsgDlgButtons buttons,
                                   const std::string& caption = {});
CORVANE_TOOLKIT_API void showMessage(const std::string& text);

} // namespace corvane::toolkit
