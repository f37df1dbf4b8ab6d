/*
 * Builds ZIP archives for the tests through libzip and rewrites bytes inside files already
 * written. writeZip opens the target truncated and adds each entry, as a folder or as a buffer
 * source over the entry's content. It then sets stored compression and Unix attributes per entry.
 * libzip reads the buffers only when zip_close runs, so `entries` must stay alive until then.
 * patchFile reads the whole file, replaces each match with a string of equal size and writes it
 * back, so every offset in the archive stays valid.
 */
#include "support/zip_maker.h"

#include "support/temp_dir.h"

#include <zip.h>

#include <fstream>
#include <stdexcept>

namespace corvane::test {

void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        throw std::runtime_error("cannot create " + file.string());
    // The message is built before zip_discard, because zip_strerror reads the handle that
    // zip_discard then frees.
    const auto fail = [&](const std::string& what) {
        const std::string text = what + ": " + zip_strerror(zip);
        zip_discard(zip);
        throw std::runtime_error(text);
    };
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = 0;
        if (!entry.name.empty() && entry.name.back() == '/') {
            index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The entries live until zip_close reads them.
            zip_source_t* source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
            if (!source)
                fail(entry.name);
            index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // A source that zip_file_add refused still belongs to the caller and is freed here;
            // once added, the archive owns it.
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0)
            fail(entry.name);
        const auto at = static_cast<zip_uint64_t>(index);
        if (entry.stored && zip_set_file_compression(zip, at, ZIP_CM_STORE, 0) != 0)
            fail(entry.name);
        // Unix attributes sit in the high 16 bits of the external attributes, so a mode such as
        // S_IFREG | 0755 is shifted left by 16.
        if (entry.unixMode && zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, *entry.unixMode << 16) != 0)
            fail(entry.name);
    }
    if (zip_close(zip) != 0)
        fail("closing " + file.string());
}

void patchFile(const std::filesystem::path& file, const std::string& from, const std::string& to)
{
    if (from.size() != to.size())
        throw std::invalid_argument("a patch keeps the size");
    std::string bytes = TempDir::read(file);
    std::size_t found = 0;
    // The search resumes after the inserted text, so a `to` that itself contains `from` is never
    // matched again.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
        bytes.replace(at, from.size(), to);
        ++found;
    }
    if (found == 0)
        throw std::runtime_error("nothing to patch in " + file.string());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace corvane::test
