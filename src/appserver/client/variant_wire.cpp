/*
 * Converts Variant values to and from the protobuf Value message, recursing once per level of
 * array nesting with depth + 1. Both directions refuse arrays nested MaxWireDepth deep. Reading
 * also checks that bounds and item counts agree, and it charges array items against an optional
 * budget shared by the whole message. Automation objects have no wire form and raise WireError
 * when written.
 */
#include "appserver/client/variant_wire.h"

#include <cstdint>
#include <span>
#include <string>

namespace corvane::appserver {

namespace {

// Caps how many bounds entries a received array may carry.
constexpr int MaxDimensions = 64;

void write(const Variant& value, v1::Value& out, int depth)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
        out.set_empty(true);
        return;
    case Variant::Kind::Null:
        out.set_null_value(true);
        return;
    case Variant::Kind::Bool:
        out.set_boolean(*value.asBool());
        return;
    case Variant::Kind::Integer:
        out.set_integer(*value.asInteger());
        return;
    case Variant::Kind::Float:
        out.set_real(*value.asFloat());
        return;
    case Variant::Kind::DateTime:
        out.set_date_time(*value.asDateTime());
        return;
    case Variant::Kind::Text:
        out.set_text(*value.asText());
        return;
    // Each UTF-16 unit becomes two bytes, low byte first: u'A' (0x0041) gives 0x41 then 0x00.
    case Variant::Kind::WideText: {
        const std::u16string& wide = *value.asWideText();
        std::string bytes;
        bytes.reserve(wide.size() * 2);
        for (char16_t unit : wide) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        out.set_wide_text(std::move(bytes));
        return;
    }
    case Variant::Kind::Dispatch:
        throw WireError("an automation object cannot be sent to the application server");
    case Variant::Kind::Array: {
        if (depth >= MaxWireDepth)
            throw WireError("arrays are nested deeper than " + std::to_string(MaxWireDepth) + " levels");
        v1::ArrayValue& array = *out.mutable_array();
        // One bounds entry per dimension, numbered from 1; the items follow in elements() order.
        for (int d = 1; d <= value.dimensions(); ++d) {
            v1::Bounds& b = *array.add_bounds();
            b.set_low(value.bounds(d).low);
            b.set_high(value.bounds(d).high);
        }
        const auto items = value.elements();
        array.mutable_items()->Reserve(static_cast<int>(items.size()));
        for (const Variant& item : items)
            write(item, *array.add_items(), depth + 1);
        return;
    }
    }
}

Variant read(const v1::Value& value, int depth, WireItemBudget* budget)
{
    switch (value.kind_case()) {
    case v1::Value::kEmpty:
        return {};
    case v1::Value::kNullValue:
        return Variant::null();
    case v1::Value::kBoolean:
        return Variant(value.boolean());
    case v1::Value::kInteger:
        return Variant(static_cast<std::int64_t>(value.integer()));
    case v1::Value::kReal:
        return Variant(value.real());
    case v1::Value::kDateTime:
        return Variant::dateTime(value.date_time());
    case v1::Value::kText:
        return Variant(value.text());
    case v1::Value::kWideText: {
        const std::string& bytes = value.wide_text();
        // An odd byte count cannot form whole UTF-16 units.
        if (bytes.size() % 2 != 0)
            throw WireError("a wide text of an odd number of bytes");
        // Reverses write(): byte 2i is the low half and byte 2i+1 the high half of unit i.
        std::u16string wide(bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i])
                                            | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        return Variant(std::move(wide));
    }
    case v1::Value::kArray: {
        if (depth >= MaxWireDepth)
            throw WireError("arrays are nested deeper than " + std::to_string(MaxWireDepth) + " levels");
        const v1::ArrayValue& array = value.array();
        if (array.bounds_size() < 1 || array.bounds_size() > MaxDimensions)
            throw WireError("an array needs 1 to " + std::to_string(MaxDimensions) + " dimensions");
        std::vector<ArrayBounds> bounds;
        std::uint64_t count = 1;
        const auto items = static_cast<std::uint64_t>(array.items_size());
        for (const v1::Bounds& b : array.bounds()) {
            // The bound high may equal low - 1, but nothing lower is accepted; the 64-bit casts
            // compute low - 1 without 32-bit overflow.
            if (static_cast<std::int64_t>(b.high()) < static_cast<std::int64_t>(b.low()) - 1)
                throw WireError("reversed array bounds");
            bounds.push_back({b.low(), b.high()});
            count *= static_cast<std::uint64_t>(bounds.back().count());
            // Checking after each dimension keeps the running product no larger than the item
            // count before the next multiplication, so it cannot run away. For example, 10 items
            // with dimensions of 2 and 1000 elements pass the first check (2) and fail the second
            // (2000).
            if (count > items)
                throw WireError("an array has fewer items than its bounds hold");
        }
        if (count != items)
            throw WireError("an array has more items than its bounds hold");
        // Counted before anything is built: a flood of tiny items costs no memory.
        if (budget) {
            budget->used += static_cast<std::size_t>(items);
            if (budget->used > budget->limit)
                throw WireError("the message holds more than " + std::to_string(budget->limit) + " array items");
        }
        Variant result = Variant::array(std::span<const ArrayBounds>(bounds));
        // index steps like an odometer with the last dimension fastest: for bounds 1..2 and 0..1,
        // the items land at (1,0), (1,1), (2,0), (2,1).
        std::vector<std::int32_t> index(bounds.size());
        for (std::size_t d = 0; d < bounds.size(); ++d)
            index[d] = bounds[d].low;
        for (const v1::Value& item : array.items()) {
            result.at(std::span<const std::int32_t>(index)) = read(item, depth + 1, budget);
            for (std::size_t d = bounds.size(); d-- > 0;) {
                if (index[d] < bounds[d].high) {
                    ++index[d];
                    break;
                }
                index[d] = bounds[d].low;
            }
        }
        return result;
    }
    case v1::Value::KIND_NOT_SET:
        break;
    }
    throw WireError("a value without a kind");
}

} // namespace

void toWire(const Variant& value, v1::Value& out)
{
    // Clears the message first, so no field from an earlier use survives beside the new kind.
    out.Clear();
    write(value, out, 0);
}

Variant fromWire(const v1::Value& value, WireItemBudget* budget)
{
    // Starts at depth 0; a given budget keeps its used count across every value read with it.
    return read(value, 0, budget);
}

} // namespace corvane::appserver
