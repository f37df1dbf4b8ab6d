#pragma once

#include <corvane/export.h>
#include <corvane/variant.h>

#include <cstdint>
#include <string>

namespace corvane {

class TDLLBaseController;

/// The form, or the part of it, that raised a form event: opaque to the host, which only
/// passes it on. A plug-in knows what it points to.
struct FormObject;

/// A window handle as the host sees it (a QWidget's WId), 0 for none.
using WindowHandle = std::uintptr_t;

/// The host's event callback: a code + data pair, called as code(data, eventCode, controller).
/// A callback whose code is empty counts as not assigned.
struct ControllerEvent {
    void (*code)(void* data, std::int32_t eventCode, TDLLBaseController* sender) = nullptr;
    void* data = nullptr;

    bool isAssigned() const { return code != nullptr; }
};

/// The event codes a controller raises to its host.
enum ControllerEventCode : std::int32_t {
    EventCreated = 256,   ///< a new form was created, before it is initialised
    EventShown = 272,
    EventHidden = 288,
    EventDestroyed = 304, ///< the form is being destroyed, after its results were copied
    EventSignal = 320,
};

/// The controller a plug-in hands to its host. The host calls the virtual operations by
/// their position and reads the fields directly, so both orders below are part of the
/// binary interface: never insert, remove or reorder a field or a virtual operation.
/// The host frees the controller with delete (same toolchain); freeing it frees the form.
class CORVANE_SDK_API TDLLBaseController {
public:
    // Fields, in this order.
    Variant HostObject;         ///< the host's manager object, set before CreateForm
    std::int32_t ResultCode = 0;///< 0 nothing submitted, 1 submitted, 2 cancelled
    Variant ResultValue;        ///< the number the server returned for the submitted job
    ControllerEvent OnEvent;    ///< set by the host

    TDLLBaseController();
    TDLLBaseController(const TDLLBaseController&) = delete;
    TDLLBaseController& operator=(const TDLLBaseController&) = delete;

    // Virtual operations, in slot order (0 to 17).
    virtual std::u16string GetVersion() = 0;                      // 0
    virtual std::int32_t GetVisible() = 0;                        // 1: true is -1
    virtual void SetVisible(std::int16_t value) = 0;              // 2: 16-bit boolean
    virtual WindowHandle GetHandle() = 0;                         // 3
    virtual std::int32_t CreateForm(const Variant& param) = 0;    // 4: 0 success, -1 failure
    virtual std::int32_t PassRequest(const Variant& param) = 0;   // 5: 0 passed, -1 not
    virtual std::int32_t Notify(std::int32_t kind, std::int32_t unused, const Variant& param) = 0; // 6
    virtual Variant ShowFormModal() = 0;                          // 7: modal result, 2 without a form
    virtual void FreeForm() = 0;                                  // 8
    virtual std::int32_t GetInfo(Variant& info) = 0;              // 9: 0 filled, -1 no form
    virtual bool IsFormNil() = 0;                                 // 10
    virtual void DoCreated();                                     // 11: raises 256
    virtual void DoShow(FormObject* sender);                      // 12: raises 272
    virtual void DoHide(FormObject* sender);                      // 13: raises 288
    virtual void DoDestroy(FormObject* sender);                   // 14: raises 304
    virtual void DoSignal();                                      // 15: raises 320
    virtual void RaiseEvent(std::int32_t code);                   // 16: calls OnEvent when assigned
    virtual void Reserved17();                                    // 17: does nothing

    /// Declared last, so that its slots follow slot 17.
    virtual ~TDLLBaseController();
};

/// The plug-in's one export: a new controller that the host owns.
using GetControllerFunction = TDLLBaseController* (*)();
inline constexpr const char* GetControllerSymbol = "GetController";

} // namespace corvane
