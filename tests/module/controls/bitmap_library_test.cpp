// The bitmap library as the plug-in sees it: the real ZoVuzE5.so, loaded by name.
#include "module/controls/controls_app.h"

#include "libs/bitmaps/zovuze5_api.h"
#include "module/controls/bitmap_library.h"
#include "platform/library.h"
#include "toolkit/bitmap.h"

#include <QColor>

#include <gtest/gtest.h>

#include <climits>

using corvane::module::BitmapLibrary;
using corvane::module::BitmapLibraryError;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;
using corvane::toolkit::Bitmap;

namespace {

// The tests build BitmapLibrary, which loads ZoVuzE5 and throws BitmapLibraryError when the
// library cannot be found.
class BitmapLibraryTest : public corvane::test::ControlsTest {};

// Pixels of the picture that are not its transparent (bottom-left) colour.
int shownPixels(const Bitmap& bitmap)
{
    const QImage& image = bitmap.image();
    // Takes the bottom-left pixel as the key colour, so shownPixels counts only drawn pixels.
    const QRgb key = image.pixel(0, image.height() - 1);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != key;
    return n;
}

} // namespace

TEST_F(BitmapLibraryTest, HoldsAPictureForEveryNumberTheModuleUses)
{
    const BitmapLibrary library;
    // maxId() is Busy, the highest number the module asks for.
    EXPECT_EQ(library.maxId(), zovuze5::Busy);
    struct {
        const char* desc;
        int id;
        int width;
    } cases[] = {
        {"selection panel's clear button", 4, 16},  {"lookup buttons", 8, 16},
        {"date pickers", 9, 16},                     {"notify button", 39, 16},
        {"selection panel's delete button", 47, 16}, {"institution lookup", 74, 16},
        {"note and sign-in lookups", 81, 16},        {"OK", zovuze5::Ok, 16},
        {"cancel", zovuze5::Cancel, 16},             {"query", zovuze5::Query, 16},
        {"design", zovuze5::Design, 16},             {"web report", zovuze5::WebReport, 16},
        {"period", zovuze5::Period, 16},             {"save", zovuze5::Save, 16},
        {"open", zovuze5::Open, 16},                 {"delete", zovuze5::Delete, 16},
        {"a strip of three images", zovuze5::Busy, 48},
    };
    for (const auto& c : cases) {
        Bitmap bitmap;
        ASSERT_TRUE(library.loadBitmap(bitmap, c.id)) << c.desc;
        EXPECT_EQ(bitmap.width(), c.width) << c.desc;
        EXPECT_EQ(bitmap.height(), 16) << c.desc;
        // Pixel (0, 15) is the bottom-left corner of a 16-high picture, and it must be fuchsia,
        // the key colour.
        EXPECT_EQ(QColor(bitmap.image().pixel(0, 15)), QColor(255, 0, 255)) << c.desc << ": transparent colour";
        EXPECT_GT(shownPixels(bitmap), 20) << c.desc << ": something is drawn";
    }
}

TEST_F(BitmapLibraryTest, BadNumbersLoadNothingAndLeaveTheBitmap)
{
    const BitmapLibrary library;
    Bitmap bitmap;
    ASSERT_TRUE(library.loadBitmap(bitmap, 8));
    // The image is kept from a good load so each failed id can be checked for leaving it
    // unchanged.
    const QImage before = bitmap.image();
    // Covers zero, negatives, numbers outside the set the library holds, and both ends of int.
    for (int id : {0, -1, -8, 20, 91, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(library.loadBitmap(bitmap, id)) << id;
        EXPECT_EQ(bitmap.image(), before) << id;
    }
}

TEST_F(BitmapLibraryTest, TheExportsTakeAnyArgument)
{
    auto lib = corvane::platform::Library::load("ZoVuzE5");
    ASSERT_TRUE(lib);
    auto load = reinterpret_cast<ZvLoadBmpFunction>(lib->symbol("LoadBmp"));
    auto release = reinterpret_cast<ZvFreeBmpFunction>(lib->symbol("FreeBmp"));
    ASSERT_TRUE(load && release);
    // The raw exports must return 0 for a null picture, and release must accept null.
    EXPECT_EQ(load(nullptr, 8), 0);
    release(nullptr);

    // Starts empty so the first load has nothing to release.
    ZvBitmap picture{0, 0, nullptr};
    ASSERT_EQ(load(&picture, 8), 1);
    ASSERT_EQ(load(&picture, zovuze5::Busy), 1) << "replaces (and releases) the picture it held";
    EXPECT_EQ(picture.width, 48);
    EXPECT_EQ(load(&picture, 5000), 0);
    EXPECT_EQ(picture.width, 48) << "a failed load leaves the picture";
    // The top byte of an ARGB pixel is alpha, and 0xFF means fully opaque.
    EXPECT_EQ(picture.pixels[0] >> 24, 0xFFu) << "opaque";
    release(&picture);
    EXPECT_EQ(picture.pixels, nullptr);
    // Release clears pixels and width, so releasing the same picture twice finds nothing to free.
    EXPECT_EQ(picture.width, 0);
}

TEST_F(BitmapLibraryTest, AMissingLibraryIsReported)
{
    TempDir empty;
    // Points the library path at an empty folder, so constructing BitmapLibrary must throw with
    // the given text.
    ScopedEnv path("CORVANE_LIBRARY_PATH", empty.folder());
    try {
        BitmapLibrary library;
        FAIL() << "loaded from " << empty.folder();
    } catch (const BitmapLibraryError& e) {
        EXPECT_STREQ(e.what(), "Load Library ZoVuzE5 Error!");
    }
}
