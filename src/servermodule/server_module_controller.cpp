/*
 * Reference-counted controller object. Run calls runReport and converts its UTF-8 message to
 * UTF-16, then stores it under the mutex so GetLastMessage can return it from another thread. Run
 * returns 0 when the files were written, 1 with errorText set when they were not, and 2 when an
 * exception ends the call.
 */
#include "servermodule/server_module_controller.h"

#include "platform/unicode.h"
#include "servermodule/report_run.h"

namespace corvane::servermodule {

void BanklistServerController::AddRef()
{
    // Only the count itself matters for AddRef, so relaxed ordering is enough.
    m_references.fetch_add(1, std::memory_order_relaxed);
}

void BanklistServerController::Release()
{
    // The count starts at 1. acq_rel makes the thread that drops it to zero see every other
    // thread's writes before it deletes the object.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void BanklistServerController::GetLastMessage(std::u16string& message)
{
    try {
        const std::lock_guard lock(m_mutex);
        message = m_lastMessage;
    } catch (...) {
        // nothing crosses the interface
    }
}

std::int32_t BanklistServerController::Run(const Variant& runArray, std::u16string& errorText)
{
    try {
        const RunOutcome outcome = runReport(runArray);
        // Converted once here, so the stored message and errorText are the same text.
        const std::u16string message = platform::utf8ToUtf16(outcome.message);
        {
            const std::lock_guard lock(m_mutex);
            m_lastMessage = message;
        }
        if (outcome.written)
            return 0;
        errorText = message;
        return 1;
    } catch (...) {
        // Only running out of memory can end here.
        return 2;
    }
}

} // namespace corvane::servermodule
