// The smallest library a test can load by name: one C export and a counter that shows
// whether a fresh copy was loaded.
namespace {
int g_calls = 0;
}

extern "C" __attribute__((visibility("default"))) int tinyPlugAnswer()
{
    return 4200 + ++g_calls;
}
