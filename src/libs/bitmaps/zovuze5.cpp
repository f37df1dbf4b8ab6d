// ZoVuzE5.so: the numbered button pictures. The pictures are the PNG files of
// data/bitmaps/ZoVuzE5 ("008.png" is picture 8), compiled into the library as Qt
// resources under ":/ZoVuzE5"; they are decoded on each load, which is cheap for 16 by
// 16 pictures and keeps nothing in memory between calls.
#include "libs/bitmaps/zovuze5_api.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <map>

#define ZV_EXPORT __attribute__((visibility("default")))

namespace {

constexpr std::int32_t LargestNumber = 9999;

// Picture number -> resource path, read once from the compiled-in resources.
const std::map<std::int32_t, QString>& pictures()
{
    static const std::map<std::int32_t, QString> table = [] {
        std::map<std::int32_t, QString> t;
        QDirIterator it(QStringLiteral(":/ZoVuzE5"), {QStringLiteral("*.png")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            bool ok = false;
            const int id = it.fileInfo().completeBaseName().toInt(&ok, 10);
            if (ok && id > 0 && id <= LargestNumber)
                t.emplace(id, path);
        }
        return t;
    }();
    return table;
}

} // namespace

extern "C" {

ZV_EXPORT std::int32_t GetMaxBmpID()
{
    const auto& table = pictures();
    return table.empty() ? 0 : table.rbegin()->first;
}

ZV_EXPORT std::int32_t LoadBmp(ZvBitmap* bitmap, std::int32_t id)
{
    if (!bitmap)
        return 0;
    try {
        const auto& table = pictures();
        const auto it = table.find(id);
        if (it == table.end())
            return 0;
        QImage image(it->second, "PNG");
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            return 0;
        // Opaque, so that a caller keying on the transparent colour sees exact colours.
        image = image.convertToFormat(QImage::Format_RGB32);
        const std::size_t count = std::size_t(image.width()) * std::size_t(image.height());
        auto* pixels = static_cast<std::uint32_t*>(std::malloc(count * sizeof(std::uint32_t)));
        if (!pixels)
            return 0;
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(pixels + std::size_t(y) * std::size_t(image.width()), image.constScanLine(y),
                        std::size_t(image.width()) * sizeof(std::uint32_t));
        std::free(bitmap->pixels);
        bitmap->pixels = pixels;
        bitmap->width = image.width();
        bitmap->height = image.height();
        return 1;
    } catch (...) {
        return 0; // nothing escapes a C export
    }
}

ZV_EXPORT void FreeBmp(ZvBitmap* bitmap)
{
    if (!bitmap)
        return;
    std::free(bitmap->pixels);
    bitmap->pixels = nullptr;
    bitmap->width = 0;
    bitmap->height = 0;
}
}
