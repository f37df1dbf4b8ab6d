#pragma once

#include <corvane/export.h>
#include <corvane/variant.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

/// Raised when a Variant cannot be written as text or a text is not a Variant.
class CORVANE_SDK_API VariantCodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Limits of a decode (and of the nesting an encode accepts). Text from outside is
/// read within them, so a hostile text costs at most maxBytes of input and maxDepth
/// levels of recursion.
struct VariantCodecLimits {
    std::size_t maxBytes = 16u << 20;
    /// Nested arrays: a scalar has depth 0, an array of scalars depth 1.
    int maxDepth = 64;
};

/// The text form of a Variant: JSON that keeps every kind and every array's bounds, so
/// that decoding gives back an equal Variant. Readable by a person:
///
///     null                      Null
///     true, false               Bool
///     12                        Integer (64 bits)
///     1.5, 2.0, -0.0            Float (always with a "." or an exponent)
///     "text"                    Text (valid UTF-8)
///     {"empty":true}            Empty
///     {"float":"NaN"}           Float that JSON has no number for (NaN, Infinity, -Infinity)
///     {"date":45427.5}          DateTime (day count)
///     {"wide":"text"}           WideText; a lone surrogate is kept as "\udc00"
///     {"bytes":"base64"}        Text that is not valid UTF-8
///     {"bounds":[[1,3]],"items":[...]}   Array: bounds per dimension, items in storage
///                                        order (the first index varies slowest)
///
/// Dispatch objects have no text form: encoding one raises VariantCodecError, as does
/// an array nested deeper than maxDepth.
CORVANE_SDK_API std::string variantToJson(const Variant& value, int maxDepth = VariantCodecLimits{}.maxDepth);

/// Reads the text form back. Raises VariantCodecError, naming the byte offset, for
/// anything that is not exactly one value of that form within the limits; never reads
/// outside the text.
CORVANE_SDK_API Variant variantFromJson(std::string_view text, const VariantCodecLimits& limits = {});

} // namespace corvane
