// Settings and registry files come from outside: any bytes must parse without a crash
// and give answers that can be looked up again.
#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using corvane::platform::IniFile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::parse(text);

    (void)ini.value("CodePage", "UICodePage");
    (void)ini.value("Server Information", "ComputerName", "127.0.0.1");
    (void)ini.entries("WorkDLLPath");
    (void)ini.hasSection("");
    for (const auto& section : ini.sections()) {
        if (!ini.hasSection(section))
            __builtin_trap(); // every listed section must be found by its own name
        for (const auto& [key, value] : ini.entries(section))
            if (!ini.value(section, key))
                __builtin_trap();
    }
    return 0;
}
