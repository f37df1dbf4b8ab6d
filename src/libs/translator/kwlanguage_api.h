#pragma once

// The exports of Kwlanguage.so. Each takes a NUL-terminated UTF-8 text and returns the
// converted text, newly allocated with malloc: the caller frees it with free(). Characters
// without a counterpart, ASCII, and texts already in the target set pass unchanged. NULL
// only when memory runs out.
extern "C" {
using KwConvertFunction = char* (*)(const char* text);
char* GBtoBIG5(const char* text);
char* BIG5toGB(const char* text);
}
