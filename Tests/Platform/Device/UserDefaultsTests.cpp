// The file-backed user-defaults store: value kinds through the file, the two domains, crash-safe writes and
// refusal of damaged files; the preferred languages from the locale environment.

#include "Platform/Device/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdlib.h>

namespace
{
// Gives each test a temporary folder of its own. The folders below it are not made here, so a
// store's first write has to create Library/Preferences itself.
class UserDefaultsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        char folder[] = "/tmp/zorva-defaults-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string FilePath() const { return m_Folder + "/Library/Preferences/store"; }

    std::string m_Folder;
};

// Reads raw bytes without skipping white space. A file that cannot be opened gives an empty
// vector, so compare with known content to tell the two apart.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// One value of each kind together with the awkward ones: an empty text, a list with an empty
// element in the middle and an empty key. An encoding that treated empty as absent would lose
// them.
UserDefaultsDomain SampleDomain()
{
    UserDefaultsDomain domain;
    domain["bool"] = UserDefaultsValue::Integer(1, 'c');
    domain["int"] = UserDefaultsValue::Integer(-5, 'q');
    // Stored as the signed -1 but typed as unsigned 64-bit, so as a number it means
    // 18446744073709551615.
    domain["unsigned"] = UserDefaultsValue::Integer(-1, 'Q');
    // 0.1 has no exact binary form and rounds differently as float and as double, so mixing up the
    // two kinds would show.
    domain["float"] = UserDefaultsValue::Float(0.1f);
    domain["double"] = UserDefaultsValue::Double(0.1);
    domain["text"] = UserDefaultsValue::String("h\xC3\xA9llo");
    domain["empty"] = UserDefaultsValue::String("");
    domain["list"] = UserDefaultsValue::StringList({"en-GB", "", "fr"});
    domain[""] = UserDefaultsValue::Integer(3, 'i');
    return domain;
}

TEST_F(UserDefaultsTest, KindsAndTypeCodesSurviveTheFile)
{
    const UserDefaultsDomain sample = SampleDomain();
    {
        // The scope ends the first store before the file is opened again, so the values below can
        // only come from the file.
        UserDefaults store(FilePath());
        for (const auto& [key, value] : sample)
            store.SetObject(key, value);
        EXPECT_TRUE(store.Synchronize());
    }
    UserDefaults reopened(FilePath());
    for (const auto& [key, value] : sample)
    {
        SCOPED_TRACE(key);
        const std::optional<UserDefaultsValue> read = reopened.ObjectForKey(key);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == value);
    }
    EXPECT_EQ(reopened.ObjectForKey("float")->NumberTypeEncoding(), "f");
    // Widening a float to double is exact, so narrowing it back must give the very same float.
    EXPECT_EQ(static_cast<float>(reopened.ObjectForKey("float")->AsDouble()), 0.1f);
    // Neither side can hold this number exactly as a double; both round to the same value, 2 to
    // the power of 64. A signed reading would give -1.
    EXPECT_EQ(reopened.ObjectForKey("unsigned")->AsDouble(), 18446744073709551615.0);
}

// Lookups try the application's own values first and the global ones after that. Setting and
// removing touch only the application's values.
TEST_F(UserDefaultsTest, GlobalDomainAnswersBehindTheApplicationAndCannotBeRemoved)
{
    UserDefaultsDomain global;
    global["AppleLanguages"] = UserDefaultsValue::StringList({"de-DE"});
    global["shared"] = UserDefaultsValue::String("global");
    UserDefaults store(FilePath(), global);
    store.SetString("shared", "mine");
    store.SetInteger("own", 1);
    // The keys of both domains are merged in sorted order, and shared appears once although both
    // hold it.
    EXPECT_EQ(store.DictionaryKeys(), (std::vector<std::string>{"AppleLanguages", "own", "shared"}));
    EXPECT_EQ(store.ObjectForKey("shared")->text, "mine");
    // Removing the application's value uncovers the global one instead of making the key
    // disappear.
    store.RemoveObjectForKey("shared");
    EXPECT_EQ(store.ObjectForKey("shared")->text, "global");
    // The application has no value under this key, so there is nothing to remove and the global
    // answer stays.
    store.RemoveObjectForKey("AppleLanguages");
    EXPECT_EQ(store.ObjectForKey("AppleLanguages")->list, std::vector<std::string>{"de-DE"});
    EXPECT_TRUE(store.Synchronize());

    // Only the application's domain is written.
    UserDefaults reopened(FilePath());
    // Opened without a global domain, so the keys show exactly what the file holds. The key shared
    // is missing because the application's value was removed before the write.
    EXPECT_EQ(reopened.DictionaryKeys(), std::vector<std::string>{"own"});
}

TEST_F(UserDefaultsTest, DamagedFilesAreKeptAsideReportedOnceAndNotWrittenOver)
{
    // A valid encoding that most cases below damage in one place, so each refusal can be traced to
    // that one change.
    const std::vector<uint8_t> good = EncodeUserDefaults(SampleDomain());
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    cases.push_back({"trailing byte", trailing});
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    cases.push_back({"bad magic", badMagic});
    std::vector<uint8_t> badVersion = good;
    badVersion[4] = 2;
    cases.push_back({"bad version", badVersion});
    std::vector<uint8_t> hugeCount = good;
    // Sets the four count bytes to their highest value, far more entries than the bytes could
    // hold. The decoder has to refuse this rather than trust the number.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = 0xFF;
    cases.push_back({"huge count", hugeCount});
    UserDefaultsDomain oneFloat;
    oneFloat["f"] = UserDefaultsValue::Float(1.0f);
    // With a single entry the value is the last eight bytes of the encoding, stored as a double
    // even for a float. 1e300 is a valid double but beyond the largest float, about 3.4e38, so it
    // cannot be a stored float.
    std::vector<uint8_t> hugeFloat = EncodeUserDefaults(oneFloat);
    const double huge = 1e300;
    std::memcpy(hugeFloat.data() + hugeFloat.size() - 8, &huge, 8);
    cases.push_back({"float beyond float range", hugeFloat});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserDefaultsDomain decoded;
        // An entry put in beforehand shows that a failed decode leaves the caller's domain alone
        // instead of clearing or partly filling it.
        decoded["keep"] = UserDefaultsValue::Integer(1);
        EXPECT_FALSE(DecodeUserDefaults(c.bytes.data(), c.bytes.size(), decoded));
        EXPECT_EQ(decoded.size(), 1u); // untouched on failure

        // Also removes the copy kept by the previous case, so the plain damaged name is free again
        // and the message below is the same for every case.
        std::filesystem::remove_all(m_Folder + "/Library");
        std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path());
        // The temporary stream is closed at the end of the statement, so the store opens a
        // complete file.
        std::ofstream(FilePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        UserDefaults store(FilePath());
        EXPECT_TRUE(store.DictionaryKeys().empty());
        EXPECT_EQ(store.GetLoadProblem(), "The preferences file " + FilePath() + " is damaged; it was kept as " +
                                              FilePath() + ".damaged and the game starts with empty preferences");
        EXPECT_EQ(ReadBytes(FilePath() + ".damaged"), c.bytes);
        // Reading the problem with the getter leaves it in place; taking it hands it over and
        // clears it, so the second take is empty.
        const std::string problem = store.GetLoadProblem();
        EXPECT_EQ(store.TakeLoadProblem(), problem);
        EXPECT_EQ(store.TakeLoadProblem(), ""); // once
        store.SetInteger("fresh", 2);
        ASSERT_TRUE(store.Synchronize());
        UserDefaults reopened(FilePath());
        // The new file holds only what was set after the damage was found; nothing was salvaged
        // from the damaged bytes.
        EXPECT_EQ(reopened.DictionaryKeys(), std::vector<std::string>{"fresh"});
        EXPECT_EQ(reopened.GetLoadProblem(), "");
        EXPECT_EQ(ReadBytes(FilePath() + ".damaged"), c.bytes); // the kept copy stays
    }
}

TEST_F(UserDefaultsTest, ALaterDamagedFileTakesTheNextFreeNameAndAnUnreadableOneIsLeftAlone)
{
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path());
    // With both of these names in use, the third name is the next free one, and the earlier copies
    // must not be overwritten.
    for (const char* name : {".damaged", ".damaged-2"})
        std::ofstream(FilePath() + name) << "earlier";
    std::ofstream(FilePath()) << "not a store";
    {
        UserDefaults store(FilePath());
        EXPECT_EQ(store.GetLoadProblem(), "The preferences file " + FilePath() + " is damaged; it was kept as " +
                                              FilePath() + ".damaged-3 and the game starts with empty preferences");
    }
    EXPECT_EQ(ReadText(FilePath() + ".damaged-3"), "not a store");
    EXPECT_EQ(ReadText(FilePath() + ".damaged"), "earlier");
    // The damaged file was moved away and nothing was set, so no new file takes its place.
    EXPECT_FALSE(std::filesystem::exists(FilePath()));

    // A folder where the file should be cannot be read: it stays, and nothing is written over it.
    std::filesystem::remove_all(m_Folder + "/Library");
    // Creates a folder at the store's own path, which makes the read fail without any damaged
    // content to set aside.
    std::filesystem::create_directories(FilePath());
    UserDefaults store(FilePath());
    EXPECT_EQ(store.GetLoadProblem(), "The preferences file " + FilePath() +
                                          " could not be read; it is left as it is and preferences are not saved in "
                                          "this run");
    // The store still works in memory for this run; only the write is refused, so Synchronize
    // answers false and the folder is untouched.
    store.SetInteger("kept", 1);
    EXPECT_EQ(store.ObjectForKey("kept")->integer, 1);
    EXPECT_FALSE(store.Synchronize());
    EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
}

TEST_F(UserDefaultsTest, WritesLeaveNoTemporaryFilesAndNeedNoChange)
{
    UserDefaults store(FilePath());
    // Success here means that nothing is left to write, not that a file exists.
    EXPECT_TRUE(store.Synchronize()); // nothing pending: no file yet
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    store.SetInteger("a", 1);
    EXPECT_TRUE(store.Synchronize());
    size_t files = 0;
    // The store's own file must be the only entry, so a temporary file used for the write has to
    // be gone by the time Synchronize returns.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FilePath()).parent_path()))
    {
        ++files;
        EXPECT_EQ(entry.path().string(), FilePath());
    }
    EXPECT_EQ(files, 1u);
}

// A value equal to the stored one leaves nothing to write; any difference of kind, type code or value does.
TEST_F(UserDefaultsTest, OnlyAChangedValueIsWrittenAgain)
{
    // Each row replaces one stored value, and written tells whether a file is expected afterwards.
    // Float and double 0.5 are the same number exactly, so that row differs by kind alone, and 7
    // as i against 7 as q differs by type code alone.
    struct Case
    {
        const char* key;
        UserDefaultsValue value;
        bool written;
    };
    const Case cases[] = {
        {"integer", UserDefaultsValue::Integer(7, 'i'), false},
        {"integer", UserDefaultsValue::Integer(7, 'q'), true},
        {"integer", UserDefaultsValue::Integer(8, 'i'), true},
        {"integer", UserDefaultsValue::String("7"), true},
        {"float", UserDefaultsValue::Float(0.5f), false},
        {"float", UserDefaultsValue::Double(0.5), true},
        {"text", UserDefaultsValue::String("seven"), false},
        {"text", UserDefaultsValue::String("Seven"), true},
        {"list", UserDefaultsValue::StringList({"a", "b"}), false},
        {"list", UserDefaultsValue::StringList({"a"}), true},
        {"new key", UserDefaultsValue::Integer(7, 'i'), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // Each row starts from a new store with no file, so an earlier row's change cannot count
        // as this row's write.
        std::filesystem::remove_all(m_Folder + "/Library");
        UserDefaults store(FilePath());
        store.SetInteger("integer", 7, 'i');
        store.SetFloat("float", 0.5f);
        store.SetString("text", "seven");
        store.SetStringList("list", {"a", "b"});
        ASSERT_TRUE(store.Synchronize());
        // Deleting the file after the first write turns its presence into the evidence: it comes
        // back only if the next Synchronize really writes. The store keeps its values in memory
        // and does not notice the deletion.
        std::filesystem::remove(FilePath());

        store.SetObject(c.key, c.value);
        // True is expected in both cases, since having nothing to write is also a success.
        ASSERT_TRUE(store.Synchronize());
        EXPECT_EQ(std::filesystem::exists(FilePath()), c.written);
        EXPECT_TRUE(*store.ObjectForKey(c.key) == c.value);
    }
}

TEST_F(UserDefaultsTest, UnwritableFolderFailsTheWrite)
{
    // A regular file takes the name of the folder the store needs, so creating the path fails
    // whatever the user's permissions are.
    std::ofstream(m_Folder + "/Library", std::ios::binary) << "a file where the folder should be";
    UserDefaults store(FilePath());
    store.SetInteger("a", 1);
    EXPECT_FALSE(store.Synchronize());
    // A failed write does not drop the value; it stays readable in memory.
    EXPECT_EQ(store.ObjectForKey("a")->integer, 1);
    // The player is told once, with the file and the reason.
    const std::string problem = store.TakeSaveProblem();
    EXPECT_NE(std::string::npos, problem.find(FilePath())) << problem;
    EXPECT_NE(std::string::npos, problem.find("Not a directory")) << problem;
    store.SetInteger("a", 2);
    EXPECT_FALSE(store.Synchronize());
    // The second failure has the same cause and is not reported again, although the first report
    // was already taken.
    EXPECT_EQ("", store.TakeSaveProblem());
}

TEST_F(UserDefaultsTest, UnknownIntegerTypeCodesAreKeptAsSigned64Bit)
{
    // An unknown code is replaced when the value is made, so x never reaches the stored value.
    EXPECT_EQ(UserDefaultsValue::Integer(4, 'x').typeCode, 'q');
    for (char code : std::string("cCiIsSlLqQfd"))
        EXPECT_TRUE(IsUserDefaultsNumberTypeCode(code)) << code;
    // The length is given because the text ends in a zero character; without it the string would
    // stop before that character and leave it untested.
    for (char code : std::string("xFD@\0", 5))
        EXPECT_FALSE(IsUserDefaultsNumberTypeCode(code)) << static_cast<int>(code);
}

// Sets the locale variables for one case and puts back what was there.
class LocaleEnvironment
{
  public:
    // Saves and clears all four variables, so a case sees none of the machine's own locale and
    // sets only what it needs.
    LocaleEnvironment()
    {
        for (const char* name : kNames)
        {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv can invalidate the pointer. An entry is added
            // for unset variables too, which keeps the saved list in step with kNames.
            m_Saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    // Restores by position. A variable that was unset before is removed again, not set to empty.
    ~LocaleEnvironment()
    {
        for (size_t i = 0; i < std::size(kNames); ++i)
        {
            if (m_Saved[i])
                setenv(kNames[i], m_Saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // The order matters to the test below, which matches its values to these names by index.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

  private:
    std::vector<std::optional<std::string>> m_Saved;
};

TEST(PreferredLanguages, ComeFromTheLocaleEnvironment)
{
    struct Case
    {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        std::vector<std::string> expected;
    };
    // LANGUAGE is split at colons with empty parts skipped: fr:en_GB::de gives fr, en-GB and de,
    // and en_GB from LANG is not added a second time. The other variables all contribute in order
    // instead of the first one hiding the rest, so ja_JP, ko_KR and en_US give three languages.
    // The encoding and the part after the at sign are cut off, the underscore becomes a hyphen,
    // and C and POSIX name no language.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {}},
        {nullptr, nullptr, nullptr, "C", {}},
        {nullptr, nullptr, nullptr, "POSIX", {}},
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", {"pt-BR"}},
        {nullptr, nullptr, nullptr, "sr_RS@latin", {"sr-RS"}},
        {"fr:en_GB::de", nullptr, nullptr, "en_GB.UTF-8", {"fr", "en-GB", "de"}},
        {nullptr, "ja_JP.UTF-8", "ko_KR", "en_US", {"ja-JP", "ko-KR", "en-US"}},
        {"", nullptr, "C.UTF-8", "zh_TW", {"zh-TW"}},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so its destructor clears away the case's variables before the
        // next one starts.
        LocaleEnvironment environment;
        const char* values[] = {c.language, c.all, c.messages, c.lang};
        for (size_t i = 0; i < 4; ++i)
        {
            if (values[i] != nullptr)
                setenv(LocaleEnvironment::kNames[i], values[i], 1);
        }
        EXPECT_EQ(GetPreferredLanguagesFromEnvironment(), c.expected) << (c.lang ? c.lang : "");
        const UserDefaultsDomain global = MakeSystemGlobalDomain();
        // The key is present even when no language was found, with an empty list as its value. The
        // assertion also guards the at() call below, which throws on a missing key.
        ASSERT_EQ(global.count("AppleLanguages"), 1u);
        EXPECT_EQ(global.at("AppleLanguages").list, c.expected);
    }
}
} // namespace
