#pragma once
// iCloudBinding: the script side's entry to the document cloud plugin (the platform's key-value store and
// its documents container). A static class without state: every operation asks for the running platform
// first and calls its native entry only on the device (8); elsewhere it does nothing and answers its
// off-device default ("", an empty list or dictionary, false, 0). A player started without the shell's entry
// table (engine tests, the tools) answers the same way. Changes made elsewhere arrive later as messages to
// iCloudManager.
//
// File operations take plain file names (no separator, not "." or "..", not absolute): any other name is
// refused here with one log line and the operation's failure result, before it reaches the native side.

#include "Game/Plugins/Json/PayloadMap.h"
#include "Platform/ScriptHost/ManagedTypes.h"

#include <cstdint>
#include <string>

class iCloudBinding
{
  public:
    using String = scripthost::ManagedString*;
    using StringArray = scripthost::ArrayOf<scripthost::ManagedString*>;

    static bool synchronize();
    // The account's identity token as hex text; null when the platform has none.
    static String ubiquityIdentityToken();
    static void removeObjectForKey(String key);
    static bool hasKey(String key);
    // Null when missing or no string.
    static String stringForKey(String key);
    // The store's keys (the native JSON array decoded; elements that are no strings as their text).
    static StringArray* allKeys();
    static void removeAll();
    static void setString(String value, String key);
    // Null when the key holds no dictionary.
    static PayloadMap* dictionaryForKey(String key);
    static void setDictionary(String json, String key);
    // The stored double narrowed to single precision.
    static float doubleForKey(String key);
    static void setDouble(double value, String key);
    static int32_t intForKey(String key);
    static void setInt(int32_t value, String key);
    static bool boolForKey(String key);
    static void setBool(bool value, String key);
    static bool documentStoreAvailable();
    // The container's path; "" while the store is not available.
    static String documentsDirectory();
    static bool isFileInCloud(String name);
    // False while the content is not on the device (the native side then starts its download).
    static bool isFileDownloaded(String name);
    // Moves the file of that name in the documents folder into the container.
    static bool addFile(String name);
    // Removes the device's copy of the container's document; the cloud keeps its own.
    static void evictFile(String name);

    // One plain file name (what the file operations accept).
    static bool IsPlainFileName(const std::u16string& name);
};
