#pragma once
// Natives of ZorvaEngine.WWW's internal calls and their table under the registered names. Every call but
// InitWWW, the cached-download constructor and DestroyWWW raises NullReferenceException "WWW class has
// already been disposed." once the script object holds no download.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"

#include <cstdint>

namespace ZorvaEngine
{
inline constexpr const char* kWWWDisposedMessage = "WWW class has already been disposed.";
inline constexpr const char* kWWWCachedDataMessage =
    "WWWCached data can only be accessed using the assetBundle property!";

// Starts the download of the URL (a GET without a body or with an empty one, else a POST); the headers are
// names and values alternating, a trailing unpaired name is dropped.
void WWW_CUSTOM_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr body,
                        ScriptingArrayPtr headers);
// A cached bundle download of the URL, version and checksum.
void WWW_CUSTOM_ConstructCached(ScriptingObjectPtr self, ScriptingStringPtr url, int32_t version, uint32_t crc);
void WWW_CUSTOM_DestroyWWW(ScriptingObjectPtr self, bool cancel);
bool WWW_Get_Custom_PropIsDone(ScriptingObjectPtr self);
float WWW_Get_Custom_PropProgress(ScriptingObjectPtr self);
ScriptingStringPtr WWW_Get_Custom_PropError(ScriptingObjectPtr self);
// Empty while the download runs; null (after an error report) for a cached download.
ScriptingArrayPtr WWW_Get_Custom_PropBytes(ScriptingObjectPtr self);
ScriptingStringPtr WWW_Get_Custom_PropResponseHeadersString(ScriptingObjectPtr self);

InternalCallTable GetWWWInternalCalls();
} // namespace ZorvaEngine
