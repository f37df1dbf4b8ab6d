/*
 * Wraps the bitmap library loaded by name: the constructor binds its three functions, and
 * loadBitmap fetches a picture by number, keeps a copy in a QImage cache guarded by a mutex and
 * hands the bitmap that shared image. One process-wide instance is created lazily by shared() and
 * can be replaced by setShared(), both under a second mutex.
 */
#include "module/controls/bitmap_library.h"

#include "toolkit/bitmap.h"


namespace corvane::module {

namespace {

constexpr const char* LibraryName = "ZoVuzE5";

platform::Library loadLibrary()
{
    auto library = platform::Library::load(LibraryName);
    if (!library)
        throw BitmapLibraryError(std::string("Load Library ") + LibraryName + " Error!");
    return *library;
}

std::mutex g_sharedMutex;
std::shared_ptr<const BitmapLibrary> g_shared;

} // namespace

BitmapLibrary::BitmapLibrary()
    : m_library(loadLibrary())
{
    m_getMaxBmpId = reinterpret_cast<ZvGetMaxBmpIDFunction>(m_library.symbol("GetMaxBmpID"));
    m_loadBmp = reinterpret_cast<ZvLoadBmpFunction>(m_library.symbol("LoadBmp"));
    m_freeBmp = reinterpret_cast<ZvFreeBmpFunction>(m_library.symbol("FreeBmp"));
    // If any of the three is missing, construction fails, so the methods can call them unchecked.
    if (!m_getMaxBmpId || !m_loadBmp || !m_freeBmp)
        throw BitmapLibraryError("Get Library Procedure Address Error!");
}

int BitmapLibrary::maxId() const
{
    return m_getMaxBmpId();
}

bool BitmapLibrary::loadBitmap(toolkit::Bitmap& bitmap, int id) const
{
    // The lock covers the library calls too, so pictures are fetched one at a time; a number the
    // library refuses is not cached and is asked for again next time.
    std::lock_guard lock(m_decodedMutex);
    auto decoded = m_decoded.find(id);
    if (decoded == m_decoded.end()) {
        ZvBitmap picture{0, 0, nullptr};
        if (!m_loadBmp(&picture, id))
            return false;
        // Frees the library's picture on every return once LoadBmp succeeded, the empty-picture
        // return below included.
        struct Release {
            ZvFreeBmpFunction free;
            ZvBitmap* picture;
            ~Release() { free(picture); }
        } release{m_freeBmp, &picture};
        if (!picture.pixels || picture.width <= 0 || picture.height <= 0)
            return false;
        // The library's pixels are released on return: the cache keeps a copy.
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                           qsizetype(picture.width) * 4, QImage::Format_RGB32);
        // Rows are 4 bytes a pixel with no padding, so a 16-wide picture has a stride of 64;
        // copy() takes the pixels before Release frees them.
        decoded = m_decoded.emplace(id, image.copy()).first;
    }
    bitmap.setImage(decoded->second); // shared until either side changes it
    return true;
}

std::shared_ptr<const BitmapLibrary> BitmapLibrary::shared()
{
    std::lock_guard lock(g_sharedMutex);
    // A failed construction throws before g_shared is set, so the next call tries again.
    if (!g_shared)
        g_shared = std::make_shared<const BitmapLibrary>();
    return g_shared;
}

std::shared_ptr<const BitmapLibrary> BitmapLibrary::setShared(std::shared_ptr<const BitmapLibrary> library)
{
    std::lock_guard lock(g_sharedMutex);
    // The swap hands the old instance back; holders of earlier shared() results keep theirs alive.
    std::swap(g_shared, library);
    return library;
}

} // namespace corvane::module
