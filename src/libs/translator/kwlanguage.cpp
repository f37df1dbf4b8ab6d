#include "libs/translator/kwlanguage_api.h"

#include "platform/paths.h"
#include "platform/system_info.h"

#include <opencc/opencc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// One OpenCC converter per direction, opened on first use from the configuration
// files next to this library. Words are looked up before single characters, so that a
// character with several counterparts takes the one its word needs (皇后 stays 皇后,
// 乾隆 stays 乾隆) and text already in the target script passes unchanged.
class Direction {
public:
    explicit Direction(const char* configFile) : m_configFile(configFile) {}
    // Runs when the library is unloaded.
    ~Direction()
    {
        if (m_converter != reinterpret_cast<opencc_t>(-1))
            opencc_close(m_converter);
    }
    Direction(const Direction&) = delete;
    Direction& operator=(const Direction&) = delete;

    char* convert(const char* text)
    {
        std::call_once(m_opened, [this] { open(); });
        if (m_converter != reinterpret_cast<opencc_t>(-1)) {
            const std::lock_guard lock(m_mutex);
            if (char* converted = opencc_convert_utf8(m_converter, text, static_cast<size_t>(-1))) {
                char* result = strdup(converted);
                opencc_convert_utf8_free(converted);
                return result;
            }
        }
        // Without a converter the text passes unchanged rather than being lost.
        return strdup(text ? text : "");
    }

private:
    void open()
    {
        static const int anchor = 0;
        const std::string folder = corvane::platform::folderOf(corvane::platform::moduleFilePath(&anchor));
        m_converter = opencc_open((folder + "Kwlanguage/" + m_configFile).c_str());
    }

    const char* m_configFile;
    std::once_flag m_opened;
    std::mutex m_mutex;
    opencc_t m_converter = reinterpret_cast<opencc_t>(-1);
};

Direction toBig5("gb_to_big5.json");
Direction toGb("big5_to_gb.json");

} // namespace

extern "C" __attribute__((visibility("default"))) char* GBtoBIG5(const char* text)
{
    return toBig5.convert(text ? text : "");
}

extern "C" __attribute__((visibility("default"))) char* BIG5toGB(const char* text)
{
    return toGb.convert(text ? text : "");
}
