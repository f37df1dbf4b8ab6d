/*
 * Keeps the one DialogService in use and gives the helpers shared by all its implementations. The
 * service lives in a function-local shared pointer, made as a QtDialogService on first use and
 * replaceable with setCurrent(). The helpers map buttons to modal results, pick a default button
 * and give button names and captions. messageDlg() and showMessage() build a request and pass it
 * to the current service.
 */
#include "toolkit/dialog_service.h"

#include "toolkit/qt_dialog_service.h"

namespace corvane::toolkit {

namespace {

std::shared_ptr<DialogService>& currentService()
{
    // Created on first use, so nothing is built until a box is shown or a service is set.
    static std::shared_ptr<DialogService> service = std::make_shared<QtDialogService>();
    return service;
}

constexpr MsgDlgBtn allButtons[] = {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::OK, MsgDlgBtn::Cancel,
                                    MsgDlgBtn::Abort, MsgDlgBtn::Retry, MsgDlgBtn::Ignore, MsgDlgBtn::All,
                                    MsgDlgBtn::NoToAll, MsgDlgBtn::YesToAll, MsgDlgBtn::Help};

} // namespace

DialogService::~DialogService() = default;

DialogService& DialogService::current()
{
    return *currentService();
}

std::shared_ptr<DialogService> DialogService::setCurrent(std::shared_ptr<DialogService> service)
{
    std::shared_ptr<DialogService> previous = currentService();
    // A null service installs a new Qt service. The previous one is returned so a caller, such as
    // a test, can put it back.
    currentService() = service ? std::move(service) : std::make_shared<QtDialogService>();
    return previous;
}

int modalResultOf(MsgDlgBtn button)
{
    switch (button) {
    case MsgDlgBtn::Yes: return ModalResult::Yes;
    case MsgDlgBtn::No: return ModalResult::No;
    case MsgDlgBtn::OK: return ModalResult::Ok;
    case MsgDlgBtn::Cancel: return ModalResult::Cancel;
    case MsgDlgBtn::Abort: return ModalResult::Abort;
    case MsgDlgBtn::Retry: return ModalResult::Retry;
    case MsgDlgBtn::Ignore: return ModalResult::Ignore;
    case MsgDlgBtn::All: return ModalResult::All;
    case MsgDlgBtn::NoToAll: return ModalResult::NoToAll;
    case MsgDlgBtn::YesToAll: return ModalResult::YesToAll;
    // Help closes nothing, so it gives mrNone.
    case MsgDlgBtn::Help: return ModalResult::None;
    }
    // Reached only for values outside the enum.
    return ModalResult::None;
}

MsgDlgBtn defaultButtonOf(const MessageBoxRequest& request)
{
    // A named default counts only if that button is on the box.
    if (request.defaultButton && request.buttons.has(*request.defaultButton))
        return *request.defaultButton;
    if (request.buttons.has(MsgDlgBtn::OK))
        return MsgDlgBtn::OK;
    if (request.buttons.has(MsgDlgBtn::Yes))
        return MsgDlgBtn::Yes;
    if (request.buttons.has(MsgDlgBtn::Retry))
        return MsgDlgBtn::Retry;
    // Otherwise the first present button in enum order: for {No, Cancel}, No. An empty set falls
    // through to OK.
    for (MsgDlgBtn b : allButtons)
        if (request.buttons.has(b))
            return b;
    return MsgDlgBtn::OK;
}

const char* msgDlgTypeName(MsgDlgType kind)
{
    switch (kind) {
    case MsgDlgType::Warning: return "mtWarning";
    case MsgDlgType::Error: return "mtError";
    case MsgDlgType::Information: return "mtInformation";
    case MsgDlgType::Confirmation: return "mtConfirmation";
    case MsgDlgType::Custom: return "mtCustom";
    }
    return "?";
}

const char* msgDlgBtnName(MsgDlgBtn button)
{
    static const char* const names[] = {"mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry",
                                        "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp"};
    // Indexed by the enum value, so the table follows the enum's declaration order.
    return names[static_cast<int>(button)];
}

std::string standardCaption(MsgDlgBtn button)
{
    // Same order as the enum; the "&" marks the mnemonic letter, and OK and Cancel have none.
    static const char* const captions[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry",
                                           "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help"};
    return captions[static_cast<int>(button)];
}

int messageDlg(const std::string& text, MsgDlgType kind, MsgDlgButtons buttons, const std::string& caption)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.kind = kind;
    request.buttons = buttons;
    // Default and focused buttons are left unset, so the service decides them; the box has no
    // owner form.
    return DialogService::current().messageBox(request);
}

void showMessage(const std::string& text)
{
    // The result is discarded: the box has only OK.
    messageDlg(text, MsgDlgType::Custom, {MsgDlgBtn::OK});
}

} // namespace corvane::toolkit
