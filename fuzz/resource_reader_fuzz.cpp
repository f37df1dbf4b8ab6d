// The form-resource reader on arbitrary bytes: it either gives a tree or a ResourceError,
// and never crashes, loops or reads out of bounds (nesting is bounded, so deep input
// cannot exhaust the stack).
#include "toolkit/resource_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

std::size_t countNodes(const corvane::toolkit::ResourceNode& node)
{
    std::size_t n = 1;
    for (const auto& child : node.children)
        n += countNodes(child);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const corvane::toolkit::ResourceNode root = corvane::toolkit::ResourceReader::parse(text, "fuzz.fmr");
        if (countNodes(root) > size + 1)
            __builtin_trap(); // every node needs input of its own
    } catch (const corvane::toolkit::ResourceError& e) {
        if (e.line() < 1)
            __builtin_trap(); // parse errors always name a line
    }
    return 0;
}
