#pragma once

#include <chrono>
#include <string_view>

namespace corvane::appserver::site {

/// True when the SendKey of a page address, the client's local time "YYYYMMDDHHMMSS" when
/// it built the address, lies within `window` of `now` on this server's local clock,
/// either way. A key that is no valid time is never fresh.
///
/// It limits how long an address that was copied, logged or left in a browser's history
/// opens the page; it is no secret, and proves nothing about who asks.
bool isFreshSendKey(std::string_view sendKey, std::chrono::system_clock::time_point now, std::chrono::minutes window);

} // namespace corvane::appserver::site
