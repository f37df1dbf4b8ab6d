// A request's recipient list comes from any client: reading it must never crash, hang on
// entities or read out of bounds, and whatever it takes stays within its limits.
#include "appserver/notice_recipients.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane::appserver;
    try {
        const auto recipients = parseNoticeRecipients(std::string_view(reinterpret_cast<const char*>(data), size));
        if (recipients.size() > MaxRecipients)
            std::abort();
        for (const auto& r : recipients)
            if (r.id.empty())
                std::abort();
    } catch (const NoticeRecipientsError&) {
        // refused with a reason: what it is for
    }
    return 0;
}
