#pragma once

#include <corvane/export.h>

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

class Dispatch;

/// Raised when a Variant cannot be converted or an array access is out of bounds.
class CORVANE_SDK_API VariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Bounds of one array dimension, both inclusive (an empty dimension has high = low - 1).
struct ArrayBounds {
    std::int32_t low = 0;
    std::int32_t high = -1;

    /// Computed in 64 bits: a dimension may span the whole 32-bit range.
    std::int64_t count() const { return high >= low ? std::int64_t(high) - low + 1 : 0; }
    friend bool operator==(const ArrayBounds&, const ArrayBounds&) = default;
};

/// A tagged value as exchanged with the host, the application server, the manager and
/// the server modules. Arrays carry explicit bounds per dimension, nest, and have value
/// semantics (copied on write). Conversions follow the old toolkit's rules: a text "12"
/// reads as 12, a text that is not a number raises, true is -1 as an integer, a
/// date-time is a day count from 30 December 1899 (0 = no date).
class CORVANE_SDK_API Variant {
public:
    enum class Kind { Empty, Null, Bool, Integer, Float, DateTime, Text, WideText, Dispatch, Array };

    Variant() = default;
    Variant(bool value);
    Variant(int value);
    Variant(std::int64_t value);
    Variant(double value);
    Variant(const char* utf8);
    Variant(std::string utf8);
    Variant(std::string_view utf8);
    Variant(std::u16string wide);
    Variant(const char16_t* wide);
    Variant(std::shared_ptr<Dispatch> object);

    static Variant null();
    static Variant dateTime(double dayCount);
    /// An array with the given bounds per dimension; every element starts Empty.
    static Variant array(std::initializer_list<ArrayBounds> bounds);
    static Variant array(std::span<const ArrayBounds> bounds);
    /// A one-dimensional array low..low+size-1 holding the given elements.
    static Variant arrayOf(std::initializer_list<Variant> elements, std::int32_t low = 0);
    static Variant arrayOf(std::vector<Variant> elements, std::int32_t low = 0);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    /// Empty or Null: the old toolkit's "blank" test.
    bool isBlank() const { return m_kind == Kind::Empty || m_kind == Kind::Null; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isText() const { return m_kind == Kind::Text || m_kind == Kind::WideText; }
    bool isNumeric() const;

    // Typed access without conversion: nullopt (or nullptr) when the kind differs.
    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInteger() const;
    std::optional<double> asFloat() const;
    std::optional<double> asDateTime() const;
    const std::string* asText() const;
    const std::u16string* asWideText() const;
    std::shared_ptr<Dispatch> asDispatch() const;

    // Conversions with the old toolkit's rules; they raise VariantError when the value
    // cannot be converted (never a silent zero). Empty converts to 0, "" or false;
    // Null raises, except in toText, where it gives "" as the old VarToStr does.
    std::int64_t toInteger() const;
    std::int32_t toInt32() const;
    double toDouble() const;
    bool toBool() const;
    double toDateTime() const;
    std::string toText() const;           ///< UTF-8
    std::u16string toWideText() const;
    std::shared_ptr<Dispatch> toDispatch() const;

    // Arrays. Dimensions are numbered from 1, as the old VarArray routines number them.
    int dimensions() const;
    ArrayBounds bounds(int dimension = 1) const;
    std::int32_t lowBound(int dimension = 1) const { return bounds(dimension).low; }
    std::int32_t highBound(int dimension = 1) const { return bounds(dimension).high; }
    /// Total element count over all dimensions.
    std::size_t elementCount() const;
    /// Checked element access: raises VariantError naming the index and the bounds
    /// when the value is not an array of that many dimensions or the index is outside.
    const Variant& at(std::int32_t i) const;
    Variant& at(std::int32_t i);
    const Variant& at(std::int32_t i, std::int32_t j) const;
    Variant& at(std::int32_t i, std::int32_t j);
    const Variant& at(std::span<const std::int32_t> indices) const;
    Variant& at(std::span<const std::int32_t> indices);
    const Variant& operator[](std::int32_t i) const { return at(i); }
    Variant& operator[](std::int32_t i) { return at(i); }
    /// Moves the high bound of the last dimension, keeping the elements that remain
    /// in bounds; new elements are Empty.
    void redimHigh(std::int32_t newHigh);
    /// The elements in storage order (the first index varies slowest).
    std::span<const Variant> elements() const;

    /// A readable form for logs and test failures: 'Text("ab")', 'Array[0..1](Integer(1), Empty)'.
    std::string debugString() const;

    friend CORVANE_SDK_API bool operator==(const Variant& a, const Variant& b);

private:
    struct ArrayData;
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, std::u16string,
                                 std::shared_ptr<Dispatch>, std::shared_ptr<ArrayData>>;
    const ArrayData& arrayData() const;
    ArrayData& mutableArrayData();

    Kind m_kind = Kind::Empty;
    Storage m_value;
};

CORVANE_SDK_API const char* kindName(Variant::Kind kind);
CORVANE_SDK_API std::ostream& operator<<(std::ostream& out, const Variant& value);
/// GoogleTest uses this to print a Variant in an assertion failure.
CORVANE_SDK_API void PrintTo(const Variant& value, std::ostream* out);

} // namespace corvane
