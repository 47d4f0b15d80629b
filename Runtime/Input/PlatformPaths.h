#pragma once
// The platform's folders, language and small services as the engine asks for them: the standard user
// folders, the system language as the engine's language number, backup exclusion of cache files, the
// remote-notification registration and the conversions between the platform layer's strings and engine
// strings.
//
// The bundle folder is the platform layer's GetBundlePath (Platform/Core/ApplicationFolders.h).

#include "Runtime/Core/Containers/CoreString.h"

#include <string>

// The platform's search-path kinds this engine asks for.
enum SearchPathDirectory
{
    kSearchPathLibrary = 5,
    kSearchPathDocuments = 9,
    kSearchPathCaches = 13,
};

// The user's folder of that kind; empty for kinds the platform has no folder for.
core::string GetSearchPathDirectory(int directoryKind);
core::string GetDocumentsDirectory();
core::string GetLibraryDirectory();
core::string GetCachesDirectory();

// Language numbers: 0 Afrikaans ... 39 Vietnamese, kSystemLanguageUnknown for a language not in the table.
constexpr int kSystemLanguageUnknown = 40;
// The device's preferred language (the first of the "AppleLanguages" list of the standard user defaults),
// computed once for the process.
int GetSystemLanguage();
// The language number of a language tag: its first two bytes against the table's prefixes, in table order;
// tags shorter than two bytes (and null) never match.
int SystemLanguageFromTag(const char* languageTag);
// Forgets the kept language, so the next GetSystemLanguage reads the preference again (tests).
void ResetSystemLanguage();

// Marks a cache file so that device backups skip it; failures are ignored.
void ExcludeFromBackup(const char* path);
// Registers for remote notifications of the given types.
void RegisterForRemoteNotificationTypes(int typeMask);

// Conversions with the platform layer's strings (UTF-8 std::string). None, null and text that is not valid
// UTF-8 give empty strings.
core::string EngineStringFromNSString(const std::string* platformString);
std::string NSStringFromCString(const char* text);
std::string NSStringFromEngineString(const core::string& text);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUTF8(const char* text, size_t length);
