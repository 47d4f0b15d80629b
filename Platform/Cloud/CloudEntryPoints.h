#pragma once
// The document cloud plugin's 22 C entry points, as the script side declares them: UTF-8 strings (null taken
// as ""), 32-bit integers, doubles and one-byte booleans. A string result is a new copy made with malloc that
// the caller frees, or null; lists cross as one JSON array text and dictionaries as one JSON object text.
// Each forwards to cloud::Service::Get().

#include <cstdint>

extern "C"
{
    bool _iCloudSynchronize();
    char* _iCloudUbiquityIdentityToken();
    void _iCloudRemoveObjectForKey(const char* key);
    bool _iCloudHasKey(const char* key);
    char* _iCloudStringForKey(const char* key);
    char* _iCloudAllKeys();
    void _iCloudRemoveAll();
    void _iCloudSetString(const char* value, const char* key);
    char* _iCloudDictionaryForKey(const char* key);
    void _iCloudSetDictionary(const char* json, const char* key);
    double _iCloudDoubleForKey(const char* key);
    void _iCloudSetDouble(double value, const char* key);
    int32_t _iCloudIntForKey(const char* key);
    void _iCloudSetInt(int32_t value, const char* key);
    bool _iCloudBoolForKey(const char* key);
    void _iCloudSetBool(bool value, const char* key);
    bool _iCloudDocumentStoreAvailable();
    char* _iCloudDocumentsDirectory();
    bool _iCloudIsFileInCloud(const char* name);
    bool _iCloudIsFileDownloaded(const char* name);
    bool _iCloudAddFile(const char* name);
    void _iCloudEvictFile(const char* name);
}

namespace cloud
{
struct EntryPoint
{
    const char* name;
    void (*function)();
};
// The 22 entries by name, in the plugin's declaration order.
const EntryPoint* GetEntryPoints(int32_t* outCount);
} // namespace cloud
