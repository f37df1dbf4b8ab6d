/*
 * Converts between UTF-16 and the few byte code pages the program handles, through iconv. Each
 * thread opens iconv descriptors lazily, one per code page and direction, and resets each one to
 * its initial state before every use. Decoding fails on any invalid or cut-off byte sequence.
 * Encoding replaces each character the code page cannot hold with "?" and carries on, so it fails
 * only on an unsupported code page or unpaired surrogates. The UTF-8 helpers wrap these two
 * functions with the conversions from platform/unicode.
 */
#include "platform/codepage.h"

#include "platform/unicode.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <iconv.h>

namespace corvane::platform {

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Native byte order, so that the char16_t buffers below can be handed to iconv as raw bytes
// without swapping.
constexpr const char* Utf16Name = "UTF-16LE";
#else
constexpr const char* Utf16Name = "UTF-16BE";
#endif

// glibc names; CP936 is its GBK and CP950 its Big5 (with the euro sign at A3E1).
const char* iconvName(int codePage)
{
    switch (codePage) {
    case 936: return "CP936";
    case 950: return "CP950";
    case 437: return "CP437";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

// Index into the cache. It must list the same code pages as iconvName, or a supported code page
// would find no slot and be treated as unsupported.
int slotOf(int codePage)
{
    switch (codePage) {
    case 936: return 0;
    case 950: return 1;
    case 437: return 2;
    case 65001: return 3;
    default: return -1;
    }
}

enum class Direction { Decode, Encode };

// Opening a converter loads a gconv module and is far dearer than a short conversion,
// so each thread keeps the ones it used.
class ConverterCache {
public:
    ~ConverterCache()
    {
        for (iconv_t& cd : m_converters)
            if (cd != invalid())
                iconv_close(cd);
    }

    iconv_t get(int codePage, Direction direction)
    {
        const int slot = slotOf(codePage);
        if (slot < 0)
            return invalid();
        // Two descriptors per code page, decode first and then encode; e.g. encoding to 950 uses
        // index 1*2+1 = 3.
        iconv_t& cd = m_converters[static_cast<size_t>(slot * 2 + (direction == Direction::Encode ? 1 : 0))];
        if (cd == invalid()) {
            const char* name = iconvName(codePage);
            // A failed open leaves the slot invalid, so the open is tried again on the next call.
            cd = direction == Direction::Decode ? iconv_open(Utf16Name, name) : iconv_open(name, Utf16Name);
        }
        if (cd != invalid())
            iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd;
    }

    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
    std::array<iconv_t, 8> m_converters{invalid(), invalid(), invalid(), invalid(),
                                        invalid(), invalid(), invalid(), invalid()};
};

iconv_t converter(int codePage, Direction direction)
{
    // Kept per thread because an iconv descriptor carries conversion state that concurrent
    // conversions would disturb; the descriptors are closed when the thread ends.
    thread_local ConverterCache cache;
    return cache.get(codePage, direction);
}

// Unpaired surrogates are rejected before encoding, so the encoder can treat each EILSEQ as a
// character the code page lacks.
bool isValidUtf16(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i])) {
            if (i + 1 == text.size() || !isLowSurrogate(text[i + 1]))
                return false;
            ++i;
        } else if (isLowSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isSupportedCodePage(int codePage)
{
    return iconvName(codePage) != nullptr;
}

std::optional<std::u16string> decodeCodePage(std::string_view bytes, int codePage)
{
    const iconv_t cd = converter(codePage, Direction::Decode);
    if (cd == ConverterCache::invalid())
        return std::nullopt;
    // Every code page here gives at most one UTF-16 unit per byte.
    std::u16string out(bytes.size() + 1, u'\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            continue;
        if (errno != E2BIG)
            return std::nullopt; // EILSEQ: an invalid byte; EINVAL: a cut-off character
        // On E2BIG the buffer doubles, and the write position is restored from the byte count
        // already written; e.g. 4 input bytes start with 5 units (10 bytes).
        const size_t done = out.size() * sizeof(char16_t) - outLeft;
        out.resize(out.size() * 2);
        outPtr = reinterpret_cast<char*>(out.data()) + done;
        outLeft = out.size() * sizeof(char16_t) - done;
    }
    // Cuts the string to the units actually written, dropping the spare unit the buffer started
    // with.
    out.resize((out.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t));
    return out;
}

std::optional<std::string> encodeCodePage(std::u16string_view text, int codePage)
{
    const iconv_t cd = converter(codePage, Direction::Encode);
    if (cd == ConverterCache::invalid() || !isValidUtf16(text))
        return std::nullopt;
    // Two bytes per unit plus some slack covers the double-byte pages for most texts; grow()
    // doubles the buffer when it does not.
    std::string out(text.size() * 2 + 16, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * sizeof(char16_t);
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const auto grow = [&] {
        const size_t done = out.size() - outLeft;
        out.resize(out.size() * 2);
        outPtr = out.data() + done;
        outLeft = out.size() - done;
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        if (errno != EILSEQ && errno != EINVAL)
            return std::nullopt;
        // A character the code page lacks: the default character, and on past it (both
        // halves of a surrogate pair).
        if (outLeft == 0)
            grow();
        *outPtr++ = '?';
        --outLeft;
        char16_t unit = 0;
        std::memcpy(&unit, in, sizeof unit);
        // Skips the offending unit, or both halves when it starts a surrogate pair, so that one
        // missing character yields one "?".
        const size_t skip = (isHighSurrogate(unit) && inLeft >= 2 * sizeof(char16_t) ? 2 : 1) * sizeof(char16_t);
        in += skip;
        inLeft -= skip;
        // Resets the descriptor's state after the skip, before the conversion goes on.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush a stateful encoder's closing sequence (none of ours has one, but it is cheap).
    while (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1) && errno == E2BIG)
        grow();
    // Trims the unused tail of the buffer.
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<std::string> utf8ToCodePage(std::string_view text, int codePage)
{
    return encodeCodePage(utf8ToUtf16(text), codePage);
}

std::optional<std::string> codePageToUtf8(std::string_view bytes, int codePage)
{
    auto decoded = decodeCodePage(bytes, codePage);
    if (!decoded)
        return std::nullopt;
    return utf16ToUtf8(*decoded);
}

// Compared as text, not as a number, so "0936" or " 936" gives "".
std::string languageCodeOf(std::string_view codePage)
{
    if (codePage == "936")
        return "CHS";
    if (codePage == "950")
        return "CHT";
    if (codePage == "437")
        return "ENG";
    return {};
}

} // namespace corvane::platform
