/*
 * Answers message boxes and modal forms from two first-in, first-out queues, and logs each request
 * with the answer it got. messageBox takes the oldest queued answer, or else the result of the
 * request's default button. showModal takes the oldest queued script, or an empty one when none is
 * queued, lets the form run it, then records the form's class, name, caption and result.
 */
#include "toolkit/scripted_dialog_service.h"

#include "toolkit/form.h"

namespace corvane::toolkit {

void ScriptedDialogService::answerModal(int modalResult)
{
    // A plain result is wrapped as a script that ignores the form, so it waits in the same queue
    // and order as the scripted answers.
    m_scripts.push_back([modalResult](Form&) { return modalResult; });
}

void ScriptedDialogService::clear()
{
    m_answers.clear();
    m_scripts.clear();
    m_boxes.clear();
    m_modals.clear();
}

int ScriptedDialogService::messageBox(const MessageBoxRequest& request)
{
    int answer;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else {
        answer = modalResultOf(defaultButtonOf(request));
    }
    m_boxes.push_back(Box{request.text, request.caption, request.kind, request.buttons, request.defaultButton,
                          request.focusedButton, request.captions, answer});
    return answer;
}

int ScriptedDialogService::showModal(Form& form)
{
    Script script;
    if (!m_scripts.empty()) {
        script = std::move(m_scripts.front());
        m_scripts.pop_front();
    }
    // Read before the modal run, so the record keeps the values the form had when it was shown.
    const std::string formClass = form.className();
    const std::string formName = form.name();
    const std::string caption = form.caption();
    const int result = form.runModalScripted(script);
    m_modals.push_back(Modal{formClass, formName, caption, result});
    return result;
}

} // namespace corvane::toolkit
