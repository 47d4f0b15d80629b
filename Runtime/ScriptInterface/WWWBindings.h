#pragma once
// Natives of ZorvaEngine.WWW's internal calls and their table under the registered names. Every call but
// InitWWW, the cached-download constructor and DestroyWWW raises NullReferenceException "WWW class has
// already been disposed." once the script object holds no download. The cached-download constructor and
// get_assetBundle reach the asset-bundle loader, which sits above the script interface: the player registers
// them (WWWCachedBindings.h).

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"

#include <cstdint>

class WWW;

namespace ZorvaEngine
{
inline constexpr const char* kWWWDisposedMessage = "WWW class has already been disposed.";
inline constexpr const char* kWWWCachedDataMessage =
    "WWWCached data can only be accessed using the assetBundle property!";

// Starts the download of the URL (a GET without a body or with an empty one, else a POST); the headers are
// names and values alternating, a trailing unpaired name is dropped.
void WWW_CUSTOM_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr body,
                        ScriptingArrayPtr headers);
void WWW_CUSTOM_DestroyWWW(ScriptingObjectPtr self, bool cancel);
bool WWW_Get_Custom_PropIsDone(ScriptingObjectPtr self);
float WWW_Get_Custom_PropProgress(ScriptingObjectPtr self);
ScriptingStringPtr WWW_Get_Custom_PropError(ScriptingObjectPtr self);
// Empty while the download runs; null (after an error report) for a cached download.
ScriptingArrayPtr WWW_Get_Custom_PropBytes(ScriptingObjectPtr self);
ScriptingStringPtr WWW_Get_Custom_PropResponseHeadersString(ScriptingObjectPtr self);
// A new Texture2D of the downloaded PNG or JPEG bytes (the error picture for other bytes, or while the
// download runs); a download not authorised for reading clears the texture's read permission and the
// process-wide screen-read permission. Null (after an error report) for a cached download.
ScriptingObjectPtr WWW_CUSTOM_GetTexture(ScriptingObjectPtr self, bool markNonReadable);
// The download the script object holds; raises the disposed error when it holds none.
::WWW& WWWDownloadOrRaise(ScriptingObjectPtr self);
// Stores a new download (one reference) in the script object, releasing the one it held.
void WWWStoreDownload(ScriptingObjectPtr self, ::WWW* download);

InternalCallTable GetWWWInternalCalls();
} // namespace ZorvaEngine
