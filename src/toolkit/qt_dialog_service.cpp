/*
 * Shows message boxes and modal forms through Qt. messageBox maps the request's kind and buttons
 * onto a QMessageBox and adds the buttons in the fixed sequence of the order array, whatever
 * sequence the request holds them in. It applies custom captions, the default, escape and focused
 * buttons and a font, then runs the box modally. Afterwards it maps the clicked Qt button back to
 * the request's button to get the modal result. showModal hands the form to its own modal loop.
 */
#include "toolkit/qt_dialog_service.h"

#include "toolkit/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace corvane::toolkit {

namespace {

// Maps each request button to the Qt standard button added for it; a value outside the switch
// falls back to Ok.
QMessageBox::StandardButton standardButtonOf(MsgDlgBtn button)
{
    switch (button) {
    case MsgDlgBtn::Yes: return QMessageBox::Yes;
    case MsgDlgBtn::No: return QMessageBox::No;
    case MsgDlgBtn::OK: return QMessageBox::Ok;
    case MsgDlgBtn::Cancel: return QMessageBox::Cancel;
    case MsgDlgBtn::Abort: return QMessageBox::Abort;
    case MsgDlgBtn::Retry: return QMessageBox::Retry;
    case MsgDlgBtn::Ignore: return QMessageBox::Ignore;
    case MsgDlgBtn::All: return QMessageBox::YesToAll;
    case MsgDlgBtn::NoToAll: return QMessageBox::NoToAll;
    case MsgDlgBtn::YesToAll: return QMessageBox::YesAll;
    case MsgDlgBtn::Help: return QMessageBox::Help;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MsgDlgType kind)
{
    switch (kind) {
    case MsgDlgType::Warning: return QMessageBox::Warning;
    case MsgDlgType::Error: return QMessageBox::Critical;
    case MsgDlgType::Information: return QMessageBox::Information;
    case MsgDlgType::Confirmation: return QMessageBox::Question;
    case MsgDlgType::Custom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Sets the sequence in which buttons appear in the box.
constexpr MsgDlgBtn order[] = {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::OK, MsgDlgBtn::Cancel,
                               MsgDlgBtn::Abort, MsgDlgBtn::Retry, MsgDlgBtn::Ignore, MsgDlgBtn::All,
                               MsgDlgBtn::NoToAll, MsgDlgBtn::YesToAll, MsgDlgBtn::Help};

} // namespace

int QtDialogService::messageBox(const MessageBoxRequest& request)
{
    // Without an owner the box is parented to the active window, which is null when no window of
    // the application is active.
    QWidget* parent = request.owner ? request.owner->widget() : QApplication::activeWindow();
    QMessageBox box(iconOf(request.kind), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::NoButton, parent);
    // Lets the clicked Qt button be turned back into the request's button after exec.
    std::map<QAbstractButton*, MsgDlgBtn> buttons;
    QPushButton* cancel = nullptr;
    for (MsgDlgBtn b : order) {
        if (!request.buttons.has(b))
            continue;
        // The button gets Qt's standard text and role unless the request gives a caption for it.
        QPushButton* button = box.addButton(standardButtonOf(b));
        auto caption = request.captions.find(b);
        if (caption != request.captions.end())
            button->setText(QString::fromStdString(caption->second));
        buttons[button] = b;
        // Cancel always becomes the escape button, and No only while none is chosen yet. With Yes,
        // No and Cancel, No is taken first and Cancel then replaces it, since order lists No
        // before Cancel.
        if (b == MsgDlgBtn::Cancel || (!cancel && b == MsgDlgBtn::No))
            cancel = button;
        if (b == defaultButtonOf(request))
            box.setDefaultButton(button);
    }
    if (cancel)
        box.setEscapeButton(cancel);
    if (!request.fontName.empty()) {
        QFont font = box.font();
        font.setFamily(QString::fromStdString(request.fontName));
        box.setFont(font);
    }
    // Focus goes to each button of the requested kind before the box runs.
    if (request.focusedButton)
        for (auto& [button, b] : buttons)
            if (b == *request.focusedButton)
                button->setFocus();
    box.exec();
    auto it = buttons.find(box.clickedButton());
    // When no listed button was clicked, the box counts as cancelled if it had an escape button;
    // otherwise it gives no result.
    if (it == buttons.end())
        return cancel ? ModalResult::Cancel : ModalResult::None;
    return modalResultOf(it->second);
}

int QtDialogService::showModal(Form& form)
{
    return form.runModal();
}

} // namespace corvane::toolkit
