#pragma once

/// Marks what libcorvane_toolkit.so exports; everything else in it stays hidden.
#if defined(CORVANE_TOOLKIT_BUILDING)
#define CORVANE_TOOLKIT_API __attribute__((visibility("default")))
#else
#define CORVANE_TOOLKIT_API
#endif
