// Platform paths and the system language: the search-path kinds, the language table, the kept language,
// the string conversions and the small services.

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Device/SystemServices.h"
#include "Platform/Device/UserDefaults.h"
#include "Runtime/Input/PlatformPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

namespace
{
// Gives each folder a different fixed path, so a mix-up between two kinds shows in the comparison
// and the result does not depend on the machine.
class FixedFolders final : public ApplicationFolderProvider
{
  public:
    std::string GetDocumentsFolder() const override { return "/home/u/Documents"; }
    std::string GetCachesFolder() const override { return "/home/u/Library/Caches"; }
    std::string GetLibraryFolder() const override { return "/home/u/Library"; }
    std::string GetBundleFolder() const override { return "/opt/Tumblecrest.app"; }
};

TEST(PlatformPaths, SearchPathKinds)
{
    const FixedFolders folders;
    SetApplicationFolderProvider(&folders);
    EXPECT_EQ(GetDocumentsDirectory(), core::MakeString("/home/u/Documents"));
    EXPECT_EQ(GetLibraryDirectory(), core::MakeString("/home/u/Library"));
    EXPECT_EQ(GetCachesDirectory(), core::MakeString("/home/u/Library/Caches"));
    // The numeric kinds must agree with the named getters: 9 is documents, 5 library and 13
    // caches. A kind without a folder here, such as 1, gives an empty string.
    EXPECT_EQ(GetSearchPathDirectory(9), GetDocumentsDirectory());
    EXPECT_EQ(GetSearchPathDirectory(5), GetLibraryDirectory());
    EXPECT_EQ(GetSearchPathDirectory(13), GetCachesDirectory());
    EXPECT_EQ(GetSearchPathDirectory(1), core::string());
    // The provider is a local object known by its address, so it is withdrawn before it goes out
    // of scope.
    SetApplicationFolderProvider(nullptr);
}

TEST(SystemLanguage, TagsThroughTheTable)
{
    struct Case
    {
        const char* tag;
        int language;
    };
    // A region or script after the language leaves the number alone: "en" and "en-GB" both give
    // 10. Several tags may share one number, as "he" and "iw" do with 17, or "hr" and "sr" with
    // 31. Matching is case-sensitive, so "EN" falls to 40 like a tag that is not in the table.
    const Case cases[] = {
        {"af", 0},         {"ar-SA", 1}, {"eu", 2},  {"be", 3},     {"bg", 4},    {"ca", 5},  {"zh-Hans", 6},
        {"zh-Hant-TW", 6}, {"hr", 31},   {"cs", 7},  {"da", 8},     {"nl-BE", 9}, {"en", 10}, {"en-GB", 10},
        {"et", 11},        {"fo", 12},   {"fi", 13}, {"fr-CA", 14}, {"de", 15},   {"el", 16}, {"he", 17},
        {"iw", 17},        {"hu", 18},   {"is", 19}, {"id", 20},    {"in", 20},   {"it", 21}, {"ja", 22},
        {"ko", 23},        {"lv", 24},   {"lt", 25}, {"no", 26},    {"nb", 26},   {"pl", 27}, {"pt", 28},
        {"pt-BR", 28},     {"ro", 29},   {"ru", 30}, {"sr", 31},    {"sk", 32},   {"sl", 33}, {"es-419", 34},
        {"sv", 35},        {"th", 36},   {"tr", 37}, {"uk", 38},    {"vi", 39},   {"e", 40},  {"", 40},
        {"EN", 40},        {"xx", 40},   {"ga", 40}, {"nn", 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageFromTag(c.tag), c.language) << c.tag;
    EXPECT_EQ(SystemLanguageFromTag(nullptr), kSystemLanguageUnknown);
}

TEST(SystemLanguage, FirstPreferredLanguageKeptForTheProcess)
{
    struct Case
    {
        const char* name;
        // An empty optional leaves the key out of the store altogether, which is a different case
        // from an empty list.
        std::optional<UserDefaultsValue> languages;
        int language;
    };
    // Only the first entry counts. In the "one letter" row the list goes on with "en", yet the
    // answer is 40 because "e" is not passed over.
    const Case cases[] = {
        {"first of several", UserDefaultsValue::StringList({"iw-IL", "en"}), 17},
        {"portuguese", UserDefaultsValue::StringList({"pt-PT"}), 28},
        {"empty list", UserDefaultsValue::StringList({}), 40},
        {"one letter", UserDefaultsValue::StringList({"e", "en"}), 40},
        {"not a list", UserDefaultsValue::String("en"), 40},
        {"missing", std::nullopt, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserDefaultsDomain global;
        if (c.languages)
            global["AppleLanguages"] = *c.languages;
        UserDefaults store(std::string(), global);
        SetStandardUserDefaults(&store);
        // The language is kept after the first read, so without this reset each row would see the
        // answer of the row before it.
        ResetSystemLanguage();
        EXPECT_EQ(GetSystemLanguage(), c.language);
        // Kept: a later change of the preference takes effect at the next start only.
        store.SetStringList("AppleLanguages", {"ja"});
        EXPECT_EQ(GetSystemLanguage(), c.language);
        // The store lives only for this pass of the loop, so the global pointer is cleared before
        // the store is destroyed.
        SetStandardUserDefaults(nullptr);
    }
    // Drops the last row's language, so tests that run later in this process do not inherit it.
    ResetSystemLanguage();
}

TEST(PlatformStrings, ConversionsRefuseNoneAndInvalidText)
{
    // A null platform string becomes an empty engine string, and a null C string below likewise
    // becomes an empty platform string.
    EXPECT_EQ(EngineStringFromNSString(nullptr), core::string());
    const std::string platform = "caf\xC3\xA9";
    EXPECT_EQ(EngineStringFromNSString(&platform), core::MakeString("caf\xC3\xA9"));
    EXPECT_EQ(NSStringFromCString(nullptr), std::string());
    EXPECT_EQ(NSStringFromEngineString(core::MakeString("\xE2\x82\xAC 5")), "\xE2\x82\xAC 5");

    struct Case
    {
        const char* text;
        bool valid;
    };
    // The refused rows follow the UTF-8 rules: a sequence cut short (C3, E2 82), a longer form
    // than needed (C0 AF, E0 80 AF), a surrogate (ED A0 80 is U+D800), a value above U+10FFFF (F4
    // 90 80 80 is U+110000), a byte that never occurs (FF) and a continuation byte without a lead
    // (80 after "a").
    const Case cases[] = {
        {"plain", true},     {"\xC3\xA9", true},      {"\xF0\x9F\x98\x80", true}, {"\xC3", false},
        {"\xC0\xAF", false}, {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false},    {"\xF4\x90\x80\x80", false},
        {"\xFF", false},     {"a\x80", false},        {"\xE2\x82", false},        {"", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsValidUTF8(c.text, std::strlen(c.text)), c.valid) << c.text;
        // Invalid text is dropped whole: "a" followed by a stray byte gives an empty string, not
        // "a". A caller therefore cannot tell refused text from empty text by the result alone.
        EXPECT_EQ(NSStringFromCString(c.text), c.valid ? std::string(c.text) : std::string()) << c.text;
    }
}

TEST(PlatformServices, BackupExclusionAndNotificationRegistration)
{
    // A missing file: nothing happens and nothing is reported.
    ExcludeFromBackup("/nonexistent/zorva/cache-file");
    ExcludeFromBackup(nullptr);
    RegisterForRemoteNotificationTypes(7);
    EXPECT_EQ(GetRequestedRemoteNotificationTypes(), 7);
    // A later registration replaces the earlier one instead of adding to it, so 0 after 7 reads
    // back as 0. It also leaves nothing requested for later tests.
    RegisterForRemoteNotificationTypes(0);
    EXPECT_EQ(GetRequestedRemoteNotificationTypes(), 0);
}
} // namespace
