/*
 * Turns each lifecycle notification (created, shown, hidden, destroyed, signal) into one event
 * code. It hands that code to the single OnEvent callback, together with the callback's stored
 * data and the controller itself.
 */
#include <corvane/controller.h>

namespace corvane {

TDLLBaseController::TDLLBaseController() = default;
TDLLBaseController::~TDLLBaseController() = default;

void TDLLBaseController::DoCreated() { RaiseEvent(EventCreated); }
void TDLLBaseController::DoShow(FormObject*) { RaiseEvent(EventShown); }
void TDLLBaseController::DoHide(FormObject*) { RaiseEvent(EventHidden); }
void TDLLBaseController::DoDestroy(FormObject*) { RaiseEvent(EventDestroyed); }
void TDLLBaseController::DoSignal() { RaiseEvent(EventSignal); }

void TDLLBaseController::RaiseEvent(std::int32_t code)
{
    // With no handler assigned, the event is dropped.
    if (OnEvent.isAssigned())
        OnEvent.code(OnEvent.data, code, this);
}

void TDLLBaseController::Reserved17() {}

} // namespace corvane
