#pragma once

/// Marks what libcorvane_sdk.so exports; everything else in it stays hidden.
#if defined(CORVANE_SDK_BUILDING)
#define CORVANE_SDK_API __attribute__((visibility("default")))
#else
#define CORVANE_SDK_API
#endif

/// Marks the one export of a plug-in or server module (GetController, GetSvrController).
#define CORVANE_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
