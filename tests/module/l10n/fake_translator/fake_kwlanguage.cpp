// A translator library with one of its two functions missing.
#include <cstring>

extern "C" __attribute__((visibility("default"))) char* GBtoBIG5(const char* text)
{
    return strdup(text);
}
