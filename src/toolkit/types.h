#pragma once

#include "toolkit/export.h"

#include <cstdint>
#include <initializer_list>

namespace corvane::toolkit {

/// A small set of the values of an enumeration whose values are 0..31, kept as a bit
/// mask (bit n = value n), as the old toolkit's sets are.
template <class E>
class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values)
    {
        for (E v : values)
            m_bits |= bit(v);
    }
    static constexpr EnumSet fromBits(std::uint32_t bits)
    {
        EnumSet s;
        s.m_bits = bits;
        return s;
    }
    constexpr std::uint32_t bits() const { return m_bits; }
    constexpr bool has(E v) const { return (m_bits & bit(v)) != 0; }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr EnumSet with(E v) const { return fromBits(m_bits | bit(v)); }
    constexpr EnumSet without(E v) const { return fromBits(m_bits & ~bit(v)); }
    constexpr EnumSet& operator+=(E v) { m_bits |= bit(v); return *this; }
    constexpr EnumSet& operator-=(E v) { m_bits &= ~bit(v); return *this; }
    friend constexpr bool operator==(EnumSet a, EnumSet b) { return a.m_bits == b.m_bits; }

private:
    static constexpr std::uint32_t bit(E v) { return std::uint32_t(1) << static_cast<unsigned>(v); }
    std::uint32_t m_bits = 0;
};

/// Colours as the old toolkit keeps them: 0x00BBGGRR for plain colours, 0x80000000 | n
/// for system colour n (see color.h for the names and the fixed system palette).
enum class Color : std::int32_t {};

enum class Align { None, Top, Bottom, Left, Right, Client };          // alNone ...
enum class Anchor { Left, Top, Right, Bottom };                        // akLeft ...
using Anchors = EnumSet<Anchor>;
enum class Alignment { LeftJustify, RightJustify, Center };            // taLeftJustify ...
enum class Shift { Shift, Alt, Ctrl, Left, Right, Middle, Double };    // ssShift ...
using ShiftState = EnumSet<Shift>;
enum class MouseButton { Left, Right, Middle };                        // mbLeft ...
enum class CloseAction { None, Hide, Free, Minimize };                 // caNone ...
enum class BiDiMode { LeftToRight, RightToLeft, RightToLeftNoAlign, RightToLeftReadingOnly };

/// Modal results (the old toolkit's TModalResult is an integer).
namespace ModalResult {
constexpr int None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, All = 8,
              NoToAll = 9, YesToAll = 10;
}

/// Virtual key codes as the old toolkit's key events carry them; letters and digits are
/// their upper-case ASCII codes.
namespace Key {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19, Escape = 27,
              Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
              Insert = 45, Delete = 46, F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118,
              F8 = 119, F9 = 120, F10 = 121, F11 = 122, F12 = 123, Add = 107, Subtract = 109;
}

/// A menu shortcut: a virtual key plus these modifier bits (the old TShortCut).
namespace ShortCutBits {
constexpr int Shift = 0x2000, Ctrl = 0x4000, Alt = 0x8000;
}

} // namespace corvane::toolkit
