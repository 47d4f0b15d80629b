// Player preferences over a file-backed user-defaults store: the kind rules of the reads, the '@' key rule,
// persistence across a restart of the store, and DeleteAll leaving the system-wide keys alone.

#include "Platform/Device/UserDefaults.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

namespace
{
// Gives each test its own temporary folder and a real store on a file in it. PlayerPrefs reaches
// that store through the process-wide standard defaults, so the tests can write through one
// interface and look at the raw store through m_Store.
class PlayerPrefsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/zorva-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        Restart();
    }
    void TearDown() override
    {
        // The order matters: the global pointer is cleared before its store dies, and the store
        // dies before the folder is removed, since its destruction still writes pending values to
        // the file.
        SetStandardUserDefaults(nullptr);
        m_Store.reset();
        std::filesystem::remove_all(m_Folder);
    }

    // Drops the store (writing what is pending, as at quit) and opens the file again, as a new process would.
    void Restart()
    {
        SetStandardUserDefaults(nullptr);
        // The old store must be gone before the new one is opened on the same path; otherwise its
        // pending values would not be in the file yet.
        m_Store.reset();
        UserDefaultsDomain global;
        // A key of the system-wide domain, visible through the store but not written to its file
        // by the tests; the DeleteAll test relies on it.
        global["AppleLanguages"] = UserDefaultsValue::StringList({"fr-CA"});
        m_Store = std::make_unique<UserDefaults>(FilePath(), global);
        SetStandardUserDefaults(m_Store.get());
    }
    // The fixture creates only the outer folder, so the Preferences folder has to be made by the
    // store when it writes.
    std::string FilePath() const { return m_Folder + "/Preferences/test.userdefaults"; }

    std::string m_Folder;
    std::unique_ptr<UserDefaults> m_Store;
};

core::string S(const char* text)
{
    return core::MakeString(text);
}

TEST_F(PlayerPrefsTest, ReadsOfAnotherKindGiveTheDefault)
{
    EXPECT_TRUE(PlayerPrefs::SetInt(S("int"), 5));
    EXPECT_TRUE(PlayerPrefs::SetFloat(S("float"), 0.5f));
    EXPECT_TRUE(PlayerPrefs::SetString(S("string"), S("text")));

    struct Case
    {
        const char* key;
        int intRead;
        float floatRead;
        const char* stringRead;
    };
    // Defaults used below: int 7, float 1.5, string "none".
    const Case cases[] = {
        {"int", 5, 1.5f, "none"},
        {"float", 7, 0.5f, "none"},
        {"string", 7, 1.5f, "text"},
        {"missing", 7, 1.5f, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(S(c.key), 7), c.intRead);
        EXPECT_EQ(PlayerPrefs::GetFloat(S(c.key), 1.5f), c.floatRead);
        EXPECT_EQ(PlayerPrefs::GetString(S(c.key), S("none")), S(c.stringRead));
        // HasKey ignores the kind, so a key can exist while a read of it still gives the default.
        EXPECT_EQ(PlayerPrefs::HasKey(S(c.key)), std::string(c.key) != "missing");
    }
    EXPECT_EQ(PlayerPrefs::GetInt(S("int")), 5);
}

TEST_F(PlayerPrefsTest, NumbersStoredByOtherCodeReadByTheirTypeCode)
{
    struct Case
    {
        UserDefaultsValue value;
        int intRead;     // default 7
        float floatRead; // default 1.5
    };
    // Integer type codes answer only the int read and floating ones only the float read. A double
    // beyond the range of float becomes an infinity of the same sign, so 1e300 does not fall back
    // to 1.5. 2.25 and -0.125 are exact in float, which allows comparison for equality.
    const Case cases[] = {
        {UserDefaultsValue::Integer(1, 'c'), 1, 1.5f},
        {UserDefaultsValue::Integer(0, 'c'), 0, 1.5f},
        {UserDefaultsValue::Integer(200, 'C'), 200, 1.5f},
        {UserDefaultsValue::Integer(-3, 's'), -3, 1.5f},
        {UserDefaultsValue::Integer(40000, 'i'), 40000, 1.5f},
        {UserDefaultsValue::Integer(0x100000005LL, 'q'), 5, 1.5f}, // low 32 bits
        {UserDefaultsValue::Integer(-1, 'Q'), -1, 1.5f},
        {UserDefaultsValue::Double(2.25), 7, 2.25f},
        {UserDefaultsValue::Float(-0.125f), 7, -0.125f},
        {UserDefaultsValue::Double(1e300), 7, std::numeric_limits<float>::infinity()},
        {UserDefaultsValue::Double(-1e300), 7, -std::numeric_limits<float>::infinity()},
        {UserDefaultsValue::StringList({"x"}), 7, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value.NumberTypeEncoding());
        // Stored directly, past PlayerPrefs, because its setters offer no choice of type code.
        // Each row overwrites the one before under the same key.
        m_Store->SetObject("other", c.value);
        EXPECT_EQ(PlayerPrefs::GetInt(S("other"), 7), c.intRead);
        EXPECT_EQ(PlayerPrefs::GetFloat(S("other"), 1.5f), c.floatRead);
        EXPECT_EQ(PlayerPrefs::GetString(S("other"), S("d")), S("d"));
        EXPECT_TRUE(PlayerPrefs::HasKey(S("other")));
    }
}

// The replacement is done on writes, reads and deletes alike, so keys that differ only in '@' and
// '_' name the same entry. The raw store shows that only the underscore form is written.
TEST_F(PlayerPrefsTest, AtSignsBecomeUnderscores)
{
    PlayerPrefs::SetString(S("user@host@x"), S("value"));
    EXPECT_EQ(PlayerPrefs::GetString(S("user_host_x")), S("value"));
    EXPECT_EQ(PlayerPrefs::GetString(S("user@host_x")), S("value"));
    EXPECT_TRUE(m_Store->ObjectForKey("user_host_x").has_value());
    EXPECT_FALSE(m_Store->ObjectForKey("user@host@x").has_value());
    EXPECT_EQ(PlayerPrefs::StorageKey(S("@@")), S("__"));

    // The same rule seen from the other side: deleting "a@b" removes a value that was set as
    // "a_b".
    PlayerPrefs::SetInt(S("a_b"), 3);
    PlayerPrefs::DeleteKey(S("a@b"));
    EXPECT_FALSE(PlayerPrefs::HasKey(S("a_b")));
}

TEST_F(PlayerPrefsTest, ValuesAndKindsPersistAcrossARestart)
{
    PlayerPrefs::SetInt(S("ZorvaGraphicsQuality"), 2);
    PlayerPrefs::SetFloat(S("volume"), 0.3f);
    PlayerPrefs::SetString(S("name@1"), S("Tumble\xC3\xA9"));
    PlayerPrefs::SetString(S("empty"), S(""));
    PlayerPrefs::Save();
    ASSERT_TRUE(std::filesystem::exists(FilePath()));

    PlayerPrefs::SetInt(S("unsaved"), 9); // written when the store goes away, as at quit
    Restart();

    EXPECT_EQ(PlayerPrefs::GetInt(S("ZorvaGraphicsQuality"), -1), 2);
    // The kind survives the file as well: the stored 2 is still an int, so the float read gives
    // its default.
    EXPECT_EQ(PlayerPrefs::GetFloat(S("ZorvaGraphicsQuality"), -1.0f), -1.0f);
    // 0.3 has no exact binary form, so equality here requires the very same float to come back.
    EXPECT_EQ(PlayerPrefs::GetFloat(S("volume")), 0.3f);
    EXPECT_EQ(PlayerPrefs::GetInt(S("volume"), 4), 4);
    EXPECT_EQ(PlayerPrefs::GetString(S("name_1")), S("Tumble\xC3\xA9"));
    EXPECT_TRUE(PlayerPrefs::HasKey(S("empty")));
    // An empty string is a stored value and not a missing one, so the default "d" is not used.
    EXPECT_EQ(PlayerPrefs::GetString(S("empty"), S("d")), S(""));
    EXPECT_EQ(PlayerPrefs::GetInt(S("unsaved")), 9);
}

TEST_F(PlayerPrefsTest, ADamagedFileIsReportedOnceAndKeptAside)
{
    PlayerPrefs::SetInt(S("kept"), 1);
    PlayerPrefs::Save();
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // Restart. Save has already written everything, which leaves the old store nothing to write
    // over them.
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << "ZUDF torn";
    Restart();

    std::vector<std::string> lines;
    // The capture begins after Restart and the report is still expected, so the file is examined
    // at the first access and not when the store is opened.
    CaptureConsoleLines(&lines);
    EXPECT_EQ(PlayerPrefs::GetInt(S("kept"), -1), -1);
    PlayerPrefs::SetInt(S("fresh"), 2);
    PlayerPrefs::Save();
    EXPECT_FALSE(PlayerPrefs::HasKey(S("kept")));
    CaptureConsoleLines(nullptr);

    const std::string report = "The preferences file " + FilePath() + " is damaged; it was kept as " + FilePath() +
                               ".damaged and the game starts with empty preferences";
    // Counts the matching lines instead of stopping at the first, as several accesses follow and
    // the report may come only once.
    int reports = 0;
    for (const std::string& line : lines)
        reports += line.find(report) != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
    std::ifstream aside(FilePath() + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>()), "ZUDF torn");
    // Shows that the store can write a good file in place of the damaged one and read it back.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt(S("fresh")), 2);
}

TEST_F(PlayerPrefsTest, DeleteAllRemovesOnlyTheStoresOwnKeys)
{
    const char* keys[] = {"a", "b@c", "d"};
    PlayerPrefs::SetInt(S(keys[0]), 1);
    PlayerPrefs::SetString(S(keys[1]), S("x"));
    PlayerPrefs::SetFloat(S(keys[2]), 2.0f);
    PlayerPrefs::DeleteAll();
    for (const char* key : keys)
        EXPECT_FALSE(PlayerPrefs::HasKey(S(key))) << key;
    // The system's preferred languages are read through the store but are not the application's.
    EXPECT_TRUE(PlayerPrefs::HasKey(S("AppleLanguages")));

    PlayerPrefs::Save();
    // The deletion must reach the file too, or the old values would return with the next start.
    Restart();
    for (const char* key : keys)
        EXPECT_FALSE(PlayerPrefs::HasKey(S(key))) << key;
}

TEST_F(PlayerPrefsTest, BoolPreferencesAreYesOrNoStrings)
{
    struct Case
    {
        const char* stored; // null: nothing stored
        bool defaultValue;
        bool expected;
    };
    // Only the exact words "yes" and "no" decide. Other text gives the default: "Yes" with false
    // reads false, and "1" with true reads true.
    const Case cases[] = {
        {"yes", false, true}, {"no", true, false}, {"Yes", false, false}, {"1", true, true}, {nullptr, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        // Removes what the previous row stored, so the null row really reads a missing key.
        PlayerPrefs::DeleteKey(S("flag"));
        if (c.stored != nullptr)
            PlayerPrefs::SetString(S("flag"), S(c.stored));
        EXPECT_EQ(GetBoolPreference(S("flag"), c.defaultValue), c.expected);
    }
    SetBoolPreference(S("flag"), true);
    EXPECT_EQ(PlayerPrefs::GetString(S("flag")), S("yes"));
    SetBoolPreference(S("flag"), false);
    EXPECT_EQ(PlayerPrefs::GetString(S("flag")), S("no"));
}
} // namespace
