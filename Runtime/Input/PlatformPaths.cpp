/*
 * Wraps the platform layer's folders, language preference and small services, turning its
 * std::string results into engine strings. The named folder functions all go through
 * GetSearchPathDirectory. GetSystemLanguage reads the user defaults on its first call and keeps
 * the number in an atomic until ResetSystemLanguage clears it. The string conversions use
 * IsValidUTF8 as their gate and answer with an empty string when it refuses; folder paths don't
 * pass through it.
 */
#include "Runtime/Input/PlatformPaths.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Device/SystemServices.h"
#include "Platform/Device/UserDefaults.h"

#include <atomic>
#include <cstring>

namespace
{
struct LanguagePrefix
{
    // Two letters and the terminator of the literal; the search compares just the letters.
    char prefix[3];
    int language;
};

// Searched in this order; "hr" shares Serbo-Croatian's number, and "iw", "in" and "nb" are older or
// alternative codes of Hebrew, Indonesian and Norwegian.
constexpr LanguagePrefix kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
// Forty numbers, 0 to 39, plus the four second codes "hr", "iw", "in" and "nb".
static_assert(std::size(kLanguages) == 44);

// -1 until computed. Atomic so that a first call racing from another thread is harmless: both compute the
// same number.
std::atomic<int> s_SystemLanguage{-1};

core::string FromStd(const std::string& text)
{
    return core::string(text.data(), text.size());
}
} // namespace

core::string GetSearchPathDirectory(int directoryKind)
{
    switch (directoryKind)
    {
    case kSearchPathLibrary:
        return FromStd(GetLibraryFolder());
    case kSearchPathDocuments:
        return FromStd(GetDocumentsPath());
    case kSearchPathCaches:
        return FromStd(GetCachesPath());
    default:
        return core::string();
    }
}

core::string GetDocumentsDirectory()
{
    return GetSearchPathDirectory(kSearchPathDocuments);
}

core::string GetLibraryDirectory()
{
    return GetSearchPathDirectory(kSearchPathLibrary);
}

core::string GetCachesDirectory()
{
    return GetSearchPathDirectory(kSearchPathCaches);
}

int SystemLanguageFromTag(const char* languageTag)
{
    // Tested in this order so that the second byte is read only when the first isn't the
    // terminator.
    if (languageTag == nullptr || languageTag[0] == '\0' || languageTag[1] == '\0')
        return kSystemLanguageUnknown;
    // "en" and "en-US" both give 10. The comparison is exact, so "EN" matches nothing and gives
    // 40.
    for (const LanguagePrefix& entry : kLanguages)
    {
        if (languageTag[0] == entry.prefix[0] && languageTag[1] == entry.prefix[1])
            return entry.language;
    }
    return kSystemLanguageUnknown;
}

int GetSystemLanguage()
{
    // Real results run from 0 to 40, so -1 can't collide with one.
    const int kept = s_SystemLanguage.load(std::memory_order_acquire);
    if (kept != -1)
        return kept;
    int language = kSystemLanguageUnknown;
    const std::optional<UserDefaultsValue> languages = GetStandardUserDefaults().ObjectForKey("AppleLanguages");
    if (languages && languages->IsStringList() && !languages->list.empty())
        language = SystemLanguageFromTag(languages->list.front().c_str());
    // An unknown language is kept as well: a missing, empty or differently typed preference stores
    // 40 and isn't looked up again until a reset.
    s_SystemLanguage.store(language, std::memory_order_release);
    return language;
}

void ResetSystemLanguage()
{
    s_SystemLanguage.store(-1, std::memory_order_release);
}

void ExcludeFromBackup(const char* path)
{
    if (path == nullptr)
        return;
    ExcludePathFromBackup(path);
}

void RegisterForRemoteNotificationTypes(int typeMask)
{
    RegisterForRemoteNotifications(typeMask);
}

// Takes one character at a time: the lead byte fixes how many bytes follow, and each of those adds
// six bits to the value. C3 A9 starts with 3 and becomes 3 x 64 + 0x29 = 0xE9. A length of 0 is
// valid and leaves the pointer unread.
bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t value;
        // C0 and C1 could only start overlong forms of values below 0x80. Refusing them here means
        // two-byte sequences need no range check further down.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            extra = 1;
            value = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            value = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            value = lead & 0x07;
        }
        else
            return false;
        // Since i is below length, the subtraction can't wrap. A lead byte E2 in the last position
        // wants 2 more bytes with 0 left, and fails before anything past the end is read.
        if (extra > length - i - 1)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            value = value << 6 | (next & 0x3F);
        }
        // Catches what the lead byte alone can't: E0 80 80 decodes to 0, ED A0 80 to the surrogate
        // 0xD800 and F4 90 80 80 to 0x110000.
        if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (extra == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

core::string EngineStringFromNSString(const std::string* platformString)
{
    // Callers can't tell refused text from text that was empty to begin with.
    if (platformString == nullptr || !IsValidUTF8(platformString->data(), platformString->size()))
        return core::string();
    return FromStd(*platformString);
}

std::string NSStringFromCString(const char* text)
{
    // Has to come before strlen, which must not be given null.
    if (text == nullptr)
        return std::string();
    const size_t length = std::strlen(text);
    if (!IsValidUTF8(text, length))
        return std::string();
    return std::string(text, length);
}

std::string NSStringFromEngineString(const core::string& text)
{
    return NSStringFromCString(text.c_str());
}
