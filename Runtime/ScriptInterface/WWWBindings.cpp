/*
 * Connects the script download object to the engine download it holds. A start call builds an
 * engine download and stores its reference in the script object's m_Ptr; the property natives read
 * through that pointer and raise once it is null; the destroy call clears it and releases the
 * reference. The script object owns exactly one reference at a time, so every path that replaces
 * or drops the pointer must also release it.
 */
#include "Runtime/ScriptInterface/WWWBindings.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/TextureBindings.h"
#include "Runtime/ScriptInterface/WWWAPI.h"
#include "Runtime/Serialize/Bundles/WWW.h"

#include <cstring>

namespace ZorvaEngine
{
namespace
{
// The awake mode of objects made at run time.
constexpr int kCreatedFromCodeAwakeMode = 4;

// Gives null both for a null reference and for an object of another class, so callers need only
// one check.
ZorvaEngine::WWW* ScriptWWW(ScriptingObjectPtr self)
{
    return dynamic_cast<ZorvaEngine::WWW*>(self);
}

::WWW& DownloadOrRaise(ScriptingObjectPtr self)
{
    // Covers two cases with one error: a receiver that is no download object, and one whose
    // download was already destroyed.
    ZorvaEngine::WWW* object = ScriptWWW(self);
    if (object == nullptr || object->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", kWWWDisposedMessage);
    return *object->m_Ptr;
}

// A null script string becomes an empty one, so the conversion is never handed a null.
core::string ToCoreString(ScriptingStringPtr text)
{
    return text != nullptr ? core::string(scripthost::StringToUtf8(text)) : core::string();
}

// Replaces the download the object holds (releasing an earlier one, so nothing leaks on a second start).
void Store(ZorvaEngine::WWW& object, ::WWW* download)
{
    ::WWW* previous = object.m_Ptr;
    // The new pointer is in place before the old reference is released, so the object never holds
    // a released download. No reference is added: the object takes over the one passed in.
    object.m_Ptr = download;
    if (previous != nullptr)
        previous->Release();
}

// Copies the bytes into a new script array, which therefore stays valid after the download is
// released.
ScriptingArrayPtr NewByteArray(const uint8_t* data, size_t size)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr byteClass = manager != nullptr ? manager->GetCoreClassTable().byteClass : nullptr;
    // Falls back to the script host's own byte class when the manager or its class table entry is
    // not available.
    if (byteClass == nullptr)
        byteClass = &scripthost::ClassOf<uint8_t>();
    ScriptingArrayPtr bytes = CreateScriptingArray(byteClass, static_cast<int>(size));
    // An empty array has no first element to address, so the copy is skipped for size 0 as well as
    // for null data.
    if (bytes != nullptr && size > 0 && data != nullptr)
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), data, size);
    return bytes;
}
} // namespace

void WWW_CUSTOM_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr body,
                        ScriptingArrayPtr headers)
{
    // Checked before any download is created, so a bad receiver leaves nothing to release.
    ZorvaEngine::WWW* object = ScriptWWW(self);
    if (object == nullptr)
        RaiseNullReferenceException("%s", kWWWDisposedMessage);
    WWWHeaderMap map;
    if (headers != nullptr)
    {
        // Headers arrive flattened as name, value, name, value. The i + 1 bound drops a name
        // without a value: of five entries, the pairs at 0 and 2 are read and the fifth is
        // ignored. A repeated name keeps its last value.
        for (int32_t i = 0; i + 1 < headers->GetLength(); i += 2)
            map[ToCoreString(headers->At<scripthost::ManagedString*>(i))] =
                ToCoreString(headers->At<scripthost::ManagedString*>(i + 1));
    }
    const uint8_t* data = nullptr;
    // A length of -1 means there is no body at all, while an empty array gives length 0, so the
    // two cases stay distinct for Create.
    int length = -1;
    if (body != nullptr)
    {
        length = body->GetLength();
        data = length > 0 ? static_cast<const uint8_t*>(body->GetData()) : nullptr;
    }
    Store(*object, ::WWW::Create(ToCoreString(url), data, length, map, false, 0, 0));
}

void WWW_CUSTOM_DestroyWWW(ScriptingObjectPtr self, bool cancel)
{
    ZorvaEngine::WWW* object = ScriptWWW(self);
    // Returns quietly where the property natives raise, so destroying an object twice is harmless.
    if (object == nullptr || object->m_Ptr == nullptr)
        return;
    // The field is cleared first: a second destroy of the same object finds nothing to release.
    ::WWW* download = object->m_Ptr;
    object->m_Ptr = nullptr;
    // Cancelling has to come before the release, which may give up the last reference and end the
    // download's life.
    if (cancel)
        download->Cancel();
    download->Release();
}

bool WWW_Get_Custom_PropIsDone(ScriptingObjectPtr self)
{
    return DownloadOrRaise(self).IsDone();
}

float WWW_Get_Custom_PropProgress(ScriptingObjectPtr self)
{
    return DownloadOrRaise(self).GetProgress();
}

ScriptingStringPtr WWW_Get_Custom_PropError(ScriptingObjectPtr self)
{
    core::string error = DownloadOrRaise(self).GetError();
    // No error is reported as null and not as an empty string, so script can test the property
    // against null.
    if (error.empty())
        return nullptr;
    return CreateScriptingStringFromStdString(error);
}

ScriptingArrayPtr WWW_Get_Custom_PropBytes(ScriptingObjectPtr self)
{
    ::WWW& download = DownloadOrRaise(self);
    // Cached downloads do not hand out raw data: the message is logged and null is returned, with
    // no exception raised.
    if (download.GetType() == kWWWTypeCached)
    {
        ErrorString(kWWWCachedDataMessage);
        return nullptr;
    }
    // While the download runs, script gets an empty array and not null or a partial body.
    if (!download.IsDone())
        return NewByteArray(nullptr, 0);
    return NewByteArray(download.GetData(), download.GetSize());
}

ScriptingStringPtr WWW_Get_Custom_PropResponseHeadersString(ScriptingObjectPtr self)
{
    return CreateScriptingStringFromStdString(DownloadOrRaise(self).GetResponseHeaders());
}

ScriptingObjectPtr WWW_CUSTOM_GetTexture(ScriptingObjectPtr self, bool markNonReadable)
{
    ::WWW& download = DownloadOrRaise(self);
    if (download.GetType() == kWWWTypeCached)
    {
        ErrorString(kWWWCachedDataMessage);
        return nullptr;
    }
    ::Texture2D* texture = CreateTexture2DFromCode(kCreatedFromCodeAwakeMode, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    // The decoders check the picture's header and size before they touch pixels; other bytes give the error
    // picture.
    if (download.IsDone())
        texture->LoadImage(download.GetData(), download.GetSize(), markNonReadable);
    else
        texture->LoadImage(nullptr, 0, markNonReadable);
    // Without cross-domain access the picture may be shown but its pixels may not be read. Screen
    // reads are switched off too, because a picture drawn to the screen could otherwise be read
    // back from there.
    if (!download.HasCrossDomainAccess())
    {
        texture->SetReadAllowed(false);
        SetScreenReadAllowed(false);
    }
    return GetOrCreateScriptingObject(texture);
}

::WWW& WWWDownloadOrRaise(ScriptingObjectPtr self)
{
    return DownloadOrRaise(self);
}

// Takes over the caller's reference in every case, so the caller must not release it afterwards.
void WWWStoreDownload(ScriptingObjectPtr self, ::WWW* download)
{
    ZorvaEngine::WWW* object = ScriptWWW(self);
    if (object == nullptr)
    {
        // Released before the raise, which leaves the function and would otherwise leak the
        // reference.
        download->Release();
        RaiseNullReferenceException("%s", kWWWDisposedMessage);
    }
    Store(*object, download);
}

InternalCallTable GetWWWInternalCalls()
{
    // Static storage keeps the entries alive after the function returns. The names must match the
    // strings used by the script side's call sites.
    static const InternalCallEntry kCalls[] = {
        {"ZorvaEngine.WWW::DestroyWWW", ToInternalCallFunction(&WWW_CUSTOM_DestroyWWW)},
        {"ZorvaEngine.WWW::GetTexture", ToInternalCallFunction(&WWW_CUSTOM_GetTexture)},
        {"ZorvaEngine.WWW::InitWWW", ToInternalCallFunction(&WWW_CUSTOM_InitWWW)},
        {"ZorvaEngine.WWW::get_bytes", ToInternalCallFunction(&WWW_Get_Custom_PropBytes)},
        {"ZorvaEngine.WWW::get_error", ToInternalCallFunction(&WWW_Get_Custom_PropError)},
        {"ZorvaEngine.WWW::get_isDone", ToInternalCallFunction(&WWW_Get_Custom_PropIsDone)},
        {"ZorvaEngine.WWW::get_progress", ToInternalCallFunction(&WWW_Get_Custom_PropProgress)},
        {"ZorvaEngine.WWW::get_responseHeadersString",
         ToInternalCallFunction(&WWW_Get_Custom_PropResponseHeadersString)},
    };
    return kCalls;
}
} // namespace ZorvaEngine
