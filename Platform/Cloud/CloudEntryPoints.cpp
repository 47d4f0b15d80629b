/*
 * Puts a flat C interface over the one cloud::Service, for callers that can pass only plain C
 * values, and lists the same functions by name in a table. An argument goes through Text to become
 * a string the service can take, and a text result goes through Copy so that it outlives the call.
 * No state is kept here: locking, name checks and saving happen in the service.
 */
#include "Platform/Cloud/CloudEntryPoints.h"

#include "Platform/Cloud/CloudService.h"
#include "Platform/Core/PluginEntryText.h"

#include <string>

namespace
{
using cloud::Service;

using pluginentry::Copy;
using pluginentry::Entry;
using pluginentry::Text;
} // namespace

// C linkage keeps the names unmangled, so they can be found under the spelling the table gives.
extern "C"
{
    bool _iCloudSynchronize()
    {
        return Service::Get().Synchronize();
    }

    // Without an account token the service answers nullopt, which is how a caller tells signed out
    // from signed in.
    char* _iCloudUbiquityIdentityToken()
    {
        return Copy(Service::Get().UbiquityIdentityToken());
    }

    void _iCloudRemoveObjectForKey(const char* key)
    {
        Service::Get().RemoveObjectForKey(Text(key));
    }

    bool _iCloudHasKey(const char* key)
    {
        return Service::Get().HasKey(Text(key));
    }

    char* _iCloudStringForKey(const char* key)
    {
        return Copy(Service::Get().StringForKey(Text(key)));
    }

    char* _iCloudAllKeys()
    {
        return Copy(Service::Get().AllKeys());
    }

    void _iCloudRemoveAll()
    {
        Service::Get().RemoveAll();
    }

    // The value comes before the key in the setters, here and in the service, so two swapped
    // strings would still compile.
    void _iCloudSetString(const char* value, const char* key)
    {
        Service::Get().SetString(Text(value), Text(key));
    }

    char* _iCloudDictionaryForKey(const char* key)
    {
        return Copy(Service::Get().DictionaryForKey(Text(key)));
    }

    void _iCloudSetDictionary(const char* json, const char* key)
    {
        Service::Get().SetDictionary(Text(json), Text(key));
    }

    double _iCloudDoubleForKey(const char* key)
    {
        return Service::Get().DoubleForKey(Text(key));
    }

    void _iCloudSetDouble(double value, const char* key)
    {
        Service::Get().SetDouble(value, Text(key));
    }

    int32_t _iCloudIntForKey(const char* key)
    {
        return Service::Get().IntForKey(Text(key));
    }

    void _iCloudSetInt(int32_t value, const char* key)
    {
        Service::Get().SetInt(value, Text(key));
    }

    bool _iCloudBoolForKey(const char* key)
    {
        return Service::Get().BoolForKey(Text(key));
    }

    void _iCloudSetBool(bool value, const char* key)
    {
        Service::Get().SetBool(value, Text(key));
    }

    bool _iCloudDocumentStoreAvailable()
    {
        return Service::Get().DocumentStoreAvailable();
    }

    // The service answers an empty string, not nullopt, while the container is unavailable.
    char* _iCloudDocumentsDirectory()
    {
        return Copy(Service::Get().DocumentsDirectory());
    }

    bool _iCloudIsFileInCloud(const char* name)
    {
        return Service::Get().IsFileInCloud(Text(name));
    }

    // More than a query: asking about a file that is not downloaded also records a request to
    // download it.
    bool _iCloudIsFileDownloaded(const char* name)
    {
        return Service::Get().IsFileDownloaded(Text(name));
    }

    // On success the message sink is called on this thread before the function returns.
    bool _iCloudAddFile(const char* name)
    {
        return Service::Get().AddFile(Text(name));
    }

    void _iCloudEvictFile(const char* name)
    {
        Service::Get().EvictFile(Text(name));
    }
}

namespace cloud
{
// The table is static, so the pointer stays valid and the caller must not free it.
const EntryPoint* GetEntryPoints(int32_t* outCount)
{
    // Entry brings functions of different signatures to one pointer type; a caller must cast each
    // back to its real signature before calling it. A new entry point needs a row here too.
    static const EntryPoint kEntries[] = {
        {"_iCloudSynchronize", Entry(&_iCloudSynchronize)},
        {"_iCloudUbiquityIdentityToken", Entry(&_iCloudUbiquityIdentityToken)},
        {"_iCloudRemoveObjectForKey", Entry(&_iCloudRemoveObjectForKey)},
        {"_iCloudHasKey", Entry(&_iCloudHasKey)},
        {"_iCloudStringForKey", Entry(&_iCloudStringForKey)},
        {"_iCloudAllKeys", Entry(&_iCloudAllKeys)},
        {"_iCloudRemoveAll", Entry(&_iCloudRemoveAll)},
        {"_iCloudSetString", Entry(&_iCloudSetString)},
        {"_iCloudDictionaryForKey", Entry(&_iCloudDictionaryForKey)},
        {"_iCloudSetDictionary", Entry(&_iCloudSetDictionary)},
        {"_iCloudDoubleForKey", Entry(&_iCloudDoubleForKey)},
        {"_iCloudSetDouble", Entry(&_iCloudSetDouble)},
        {"_iCloudIntForKey", Entry(&_iCloudIntForKey)},
        {"_iCloudSetInt", Entry(&_iCloudSetInt)},
        {"_iCloudBoolForKey", Entry(&_iCloudBoolForKey)},
        {"_iCloudSetBool", Entry(&_iCloudSetBool)},
        {"_iCloudDocumentStoreAvailable", Entry(&_iCloudDocumentStoreAvailable)},
        {"_iCloudDocumentsDirectory", Entry(&_iCloudDocumentsDirectory)},
        {"_iCloudIsFileInCloud", Entry(&_iCloudIsFileInCloud)},
        {"_iCloudIsFileDownloaded", Entry(&_iCloudIsFileDownloaded)},
        {"_iCloudAddFile", Entry(&_iCloudAddFile)},
        {"_iCloudEvictFile", Entry(&_iCloudEvictFile)},
    };
    // The count comes from the array itself, so it follows added rows; a null outCount skips it.
    if (outCount != nullptr)
        *outCount = static_cast<int32_t>(sizeof(kEntries) / sizeof(kEntries[0]));
    return kEntries;
}
} // namespace cloud
