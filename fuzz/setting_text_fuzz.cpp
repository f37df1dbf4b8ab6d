// Scrambled setting texts come from settings files anyone may edit: decoding must never
// crash or read out of bounds, and encoding must always decode back.
#include "config/setting_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane::config;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The decoding itself: the public routine also writes an error report on failure,
    // which is no business of a fuzzing run.
    (void)detail::decodeSettingText(input);

    const std::string scrambled = EncodeSettingText(input);
    if (scrambled.size() != 2 * (input.empty() ? NoPasswordMarker.size() : input.size()))
        std::abort();
    const auto decoded = detail::decodeSettingText(scrambled);
    const std::string_view want = input == NoPasswordMarker ? std::string_view() : input;
    if (!decoded || *decoded != want)
        std::abort();
    return 0;
}
