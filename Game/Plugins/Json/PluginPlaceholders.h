#pragma once
// PluginPlaceholders: the members of the plugin layer that no plugin of this game calls. Their native sides
// were built against a layer that offers them, so they stay, with empty bodies: those without a result do
// nothing, the others answer zero, false or null. Nothing here keeps state.

#include <cstdint>
#include <string>

class PluginPlaceholders
{
  public:
    // Lifecycle hooks of a plugin: nothing to start, stop or hand over.
    static void Initialise();
    static void Shutdown();
    static void OnApplicationPause(bool paused);
    static void OnApplicationResume();
    static void OnLowMemory();
    static void SetLogVerbosity(int32_t verbosity);
    static void FlushLog();

    // Queries: always zero.
    static int32_t PendingRequestCount();
    static int64_t LastErrorCode();
    static float Progress();

    // Questions: always false.
    static bool IsSupported();
    static bool IsBusy();
    static bool HandleOpenUrl(const std::string& url);

    // Handles and texts: always null.
    static const char* LastErrorText();
    static void* NativeHandle();
};
