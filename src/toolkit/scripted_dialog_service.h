#pragma once

#include "toolkit/dialog_service.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace corvane::toolkit {

/// A dialog service without windows, for tests and unattended runs: it records every box
/// and every modal showing, and answers from queues. A box without a queued answer gets
/// its default button's result (what Enter would give); a modal form without a queued
/// script closes with mrCancel.
class CORVANE_TOOLKIT_API ScriptedDialogService : public DialogService {
public:
    struct Box {
        std::string text;
        std::string caption;
        MsgDlgType kind;
        MsgDlgButtons buttons;
        std::optional<MsgDlgBtn> defaultButton;
        std::optional<MsgDlgBtn> focusedButton;
        std::map<MsgDlgBtn, std::string> captions;
        int answer;
    };
    struct Modal {
        std::string formClass;
        std::string formName;
        std::string caption;
        int result;
    };
    using Script = std::function<int(Form& form)>;

    /// The next box is answered with this modal result.
    void answer(int modalResult) { m_answers.push_back(modalResult); }
    /// The next modal form: the script runs while it is shown (it may fill controls and
    /// click buttons) and gives its result unless it set ModalResult itself.
    void answerModal(Script script) { m_scripts.push_back(std::move(script)); }
    void answerModal(int modalResult);

    const std::vector<Box>& boxes() const { return m_boxes; }
    const std::vector<Modal>& modals() const { return m_modals; }
    void clear();

    int messageBox(const MessageBoxRequest& request) override;
    int showModal(Form& form) override;

private:
    std::deque<int> m_answers;
    std::deque<Script> m_scripts;
    std::vector<Box> m_boxes;
    std::vector<Modal> m_modals;
};

} // namespace corvane::toolkit
