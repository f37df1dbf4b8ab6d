#pragma once

// The exports of ZoVuzE5.so, the library of numbered button pictures that the condition
// forms load by number (lookup buttons, the selection panel's list buttons, the forms'
// command buttons).
//
// A picture is opaque 32-bit colour, row after row from the top, each pixel 0xAARRGGBB
// with alpha 0xFF. Its transparent colour is its bottom-left pixel, as button glyphs
// take it. A picture may be a strip of equally wide square images side by side.
//
// Every export is safe to call from any thread, with any argument: bad numbers and null
// pointers give false, never a crash.

#include <cstdint>

extern "C" {

/// A picture handed out by LoadBmp. Start with all fields zero. The library owns
/// `pixels` (width * height values): LoadBmp replaces them, FreeBmp releases them.
struct ZvBitmap {
    std::int32_t width;
    std::int32_t height;
    std::uint32_t* pixels;
};

using ZvGetMaxBmpIDFunction = std::int32_t (*)();
using ZvLoadBmpFunction = std::int32_t (*)(ZvBitmap* bitmap, std::int32_t id);
using ZvFreeBmpFunction = void (*)(ZvBitmap* bitmap);

/// The highest picture number the library holds (numbers between may be unused).
std::int32_t GetMaxBmpID();
/// Loads picture `id` into the bitmap, replacing (and releasing) the picture it held,
/// and gives 1; gives 0 and leaves the bitmap as it was when there is no such picture.
std::int32_t LoadBmp(ZvBitmap* bitmap, std::int32_t id);
/// Releases the bitmap's pixels and sets its fields to zero.
void FreeBmp(ZvBitmap* bitmap);
}

/// The picture numbers and what they show. The numbers are part of the forms' data
/// (a button stores only its number), so they never change meaning.
namespace zovuze5 {
enum Picture : std::int32_t {
    Ok = 1,             ///< green check mark: confirm, "OK"
    Cancel = 2,         ///< red cross: cancel, close without action
    Query = 3,          ///< sheet under a magnifier: run the report now
    Clear = 4,          ///< eraser: remove every row of a selection list
    Design = 5,         ///< pencil on a sheet: design the report
    WebReport = 6,      ///< globe: open the report in the web report site
    Period = 7,         ///< clock with a cycle arrow: periodic job
    Lookup = 8,         ///< magnifier: open the lookup window of an input
    Date = 9,           ///< calendar page: pick a date
    Save = 10,          ///< diskette: save a condition scheme
    Open = 11,          ///< open folder: open a condition scheme
    Delete = 12,        ///< waste bin: delete a condition scheme
    OkExit = 13,        ///< check mark and leaving arrow: confirm, then leave the form
    OkStay = 14,        ///< check mark and return arrow: confirm, stay on the form
    Help = 15,          ///< question mark
    Exit = 16,          ///< door with arrow: leave
    Print = 17,         ///< printer
    Rename = 18,        ///< label and pencil: rename a scheme
    Refresh = 19,       ///< two turning arrows: read again
    NotifyUsers = 39,   ///< two people: choose who is told when a job ends
    DeleteRow = 47,     ///< list row with a red minus: delete the selected rows
    Institution = 74,   ///< bank building under a magnifier: financial-institution lookup
    NoteLookup = 81,    ///< page under a magnifier: note and sign-in lookup
    Busy = 90,          ///< hourglass in three images (a 48 by 16 strip)
};
} // namespace zovuze5
