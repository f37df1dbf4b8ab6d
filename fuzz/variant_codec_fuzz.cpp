// Stored condition arrays are read back by job runners and tools: reading any text must
// never crash or read out of bounds, and whatever reads must write back to the same text.
#include <corvane/variant_codec.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    corvane::Variant value;
    try {
        value = corvane::variantFromJson(input, {.maxBytes = 1 << 16, .maxDepth = 16});
    } catch (const corvane::VariantCodecError&) {
        return 0;
    }
    const std::string text = corvane::variantToJson(value, 16);
    if (corvane::variantToJson(corvane::variantFromJson(text, {.maxBytes = 1 << 20, .maxDepth = 16}), 16) != text)
        std::abort();
    return 0;
}
