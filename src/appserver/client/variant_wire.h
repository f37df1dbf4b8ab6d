#pragma once

#include "appserver.pb.h"

#include <corvane/variant.h>

#include <cstddef>
#include <stdexcept>

namespace corvane::appserver {

/// A Variant that cannot travel (an automation object, nesting too deep) or a wire
/// value that is not a Variant.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Arrays nest at most this deep on the wire, well within protobuf's own limit of 100
/// nested messages (each level costs two: the value and its array).
inline constexpr int MaxWireDepth = 32;

/// The array items a receiver takes in one message, counted over all of its values.
struct WireItemBudget {
    std::size_t limit;
    std::size_t used = 0;
};

void toWire(const Variant& value, v1::Value& out);
/// Checks everything a hostile peer could get wrong: a missing kind, reversed bounds,
/// an item count that does not match the bounds, a wide text of an odd byte count,
/// and, given a budget, more array items than it leaves.
Variant fromWire(const v1::Value& value, WireItemBudget* budget = nullptr);

} // namespace corvane::appserver
