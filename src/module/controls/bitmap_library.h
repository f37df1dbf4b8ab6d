#pragma once

#include "libs/bitmaps/zovuze5_api.h"
#include "platform/library.h"

#include <QImage>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace corvane::toolkit {
class Bitmap;
}

namespace corvane::module {

/// The library or one of its functions cannot be had.
class BitmapLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The bitmap library "ZoVuzE5", loaded by name and bound by function name: the button
/// pictures that glyph buttons fetch by number.
class BitmapLibrary {
public:
    /// Loads the library; raises BitmapLibraryError when it or a function is missing.
    BitmapLibrary();

    /// The highest picture number (GetMaxBmpID).
    int maxId() const;
    /// Loads picture `id` into the bitmap, replacing its image (LoadBmp); false, the
    /// bitmap unchanged, when the library has no such picture. A picture is decoded once
    /// and shared after: every form start shows the same few dozen.
    bool loadBitmap(toolkit::Bitmap& bitmap, int id) const;

    /// The library the controls use, loaded on first use (raises BitmapLibraryError
    /// then, and again on each later use, while it cannot be loaded).
    static std::shared_ptr<const BitmapLibrary> shared();
    /// Puts a loaded library in place of the shared one, or with nullptr makes the next
    /// use load it again; the previous one.
    static std::shared_ptr<const BitmapLibrary> setShared(std::shared_ptr<const BitmapLibrary> library);

private:
    platform::Library m_library;
    ZvGetMaxBmpIDFunction m_getMaxBmpId = nullptr;
    ZvLoadBmpFunction m_loadBmp = nullptr;
    ZvFreeBmpFunction m_freeBmp = nullptr;
    mutable std::mutex m_decodedMutex;
    mutable std::map<int, QImage> m_decoded;
};

} // namespace corvane::module
