// The profile's three copies as the game keeps them (the documents folder's, the caches folder's and the document
// cloud's), started as the program starts (the first save before the storage service is up): a copy that is
// missing, empty, cut, flipped or changed by one byte never costs the progress the others hold; it is reported
// once and kept aside. What an interrupted save leaves beside the copies is gone at the next start.

#include "Game/Flow/GameConstants.h"
#include "Tests/Game/Progress/Store/StoreTestSupport.h"

#include <functional>

using Tumblecrest::Profile;

namespace
{
class ProfileCloudCopyTest : public StoreTest
{
  protected:
    // One start of the program: the class-level state as at start, the cloud launched, the first save while
    // no storage service is active yet, then the game's storage service.
    DocumentCloudStorageService* StartProgram()
    {
        if (m_Service != nullptr)
            ZorvaEngine::Object::DestroyImmediate(m_Service->get_gameObject());
        m_Service = nullptr;
        ResetProgressStaticsForTests();
        StorageService::Instance = nullptr;
        LaunchCloud();
        GameStateStore::SaveAll();
        m_Service = NewBehaviour<DocumentCloudStorageService>(("Storage-" + std::to_string(++m_Starts)).c_str());
        Frame();
        Frame();
        return m_Service;
    }
    // The progress of a few runs, saved.
    void Play()
    {
        GameStateStore::AddCurrency(0, 131);
        GameStateStore::SetFloat(GameConstants::kBestDistanceKey, 2763.0f);
        GameStateStore::SaveAll();
    }
    static int32_t Coins() { return GameStateStore::GetCurrency(0); }
    static float Best() { return GameStateStore::GetFloat(GameConstants::kBestDistanceKey); }

    static std::string Device() { return flowtext::Utf8(ZorvaEngine::SystemInfo::get_deviceUniqueIdentifier()); }
    std::string Name() const { return Device() + ".profile"; }
    std::string Documents() { return m_Service->LocalFolder() + "/" + Name(); }
    std::string Caches() { return m_Service->GetSecondaryFolder() + "/" + Name(); }
    std::string Cloud() { return Container() + "/" + Name(); }

    // The coins a copy holds as it stands (-1 when it does not read).
    static int32_t CoinsIn(const std::string& text)
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        std::unique_ptr<Profile> read = Profile::FromBytes(Device(), bytes, Tumblecrest::DateTime{}, false);
        return read ? read->GetCurrency(Tumblecrest::CurrencyKind(0)) : -1;
    }
    // The document with one bit of its coin amount changed: it still reads whole, with other coins.
    static std::string WithCoinBitFlipped(std::string text)
    {
        text[Device().size()] = static_cast<char>(text[Device().size()] ^ 0x04);
        return text;
    }
    static void RemoveAside(const std::string& path)
    {
        for (const char* suffix : {".damaged", ".damaged.sum"})
            std::filesystem::remove(path + suffix);
    }

    DocumentCloudStorageService* m_Service = nullptr;
    int m_Starts = 0;
};

TEST_F(ProfileCloudCopyTest, ACloudCopyMissingEmptyCutOrFlippedGivesWayToTheIntactCopiesOnTheDevice)
{
    StartProgram();
    ASSERT_TRUE(m_Service->IsCloudAvailable());
    Play();
    const std::string intact = ReadFile(Cloud());
    ASSERT_EQ(131, CoinsIn(intact));
    ASSERT_EQ(intact, ReadFile(Documents()));
    ASSERT_EQ(intact, ReadFile(Caches()));

    struct Case
    {
        const char* damage;
        std::function<void(const std::string& path)> apply;
        bool keptAside;
    };
    const Case cases[] = {
        {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, false},
        {"emptied", [](const std::string& path) { WriteFile(path, ""); }, true},
        {"cut", [&](const std::string& path) { WriteFile(path, intact.substr(0, intact.size() / 2)); }, true},
        {"cut after the header", [&](const std::string& path) { WriteFile(path, intact.substr(0, 40)); }, true},
        {"flipped",
         [&](const std::string& path)
         {
             std::string bytes = intact;
             for (char& c : bytes)
                 c = static_cast<char>(~c);
             WriteFile(path, bytes);
         },
         true},
        {"one coin bit flipped", [&](const std::string& path) { WriteFile(path, WithCoinBitFlipped(intact)); }, true},
    };
    for (const Case& c : cases)
    {
        c.apply(Cloud());
        const size_t reports = ConsoleCount(Cloud());
        StartProgram();
        EXPECT_EQ(131, Coins()) << c.damage;
        EXPECT_EQ(2763.0f, Best()) << c.damage;
        // The device's copies are as they were, the damaged cloud copy is reported once and kept for a look,
        // and the next save puts the intact document back into the cloud.
        EXPECT_EQ(131, CoinsIn(ReadFile(Documents()))) << c.damage;
        EXPECT_EQ(131, CoinsIn(ReadFile(Caches()))) << c.damage;
        EXPECT_EQ(c.keptAside ? reports + 1 : reports, ConsoleCount(Cloud())) << c.damage;
        EXPECT_EQ(c.keptAside, Exists(Cloud() + ".damaged")) << c.damage;
        GameStateStore::AddCurrency(0, 0);
        GameStateStore::SaveAll();
        EXPECT_EQ(131, CoinsIn(ReadFile(Cloud()))) << c.damage;

        // The next start finds every copy intact and reports nothing.
        RemoveAside(Cloud());
        const size_t after = ConsoleCount("kept as");
        StartProgram();
        EXPECT_EQ(131, Coins()) << c.damage;
        EXPECT_EQ(after, ConsoleCount("kept as")) << c.damage << ": reported again";
    }
}

TEST_F(ProfileCloudCopyTest, ACopyWhoseCheckSumFailsIsDamagedSoAnIntactCopyWins)
{
    StartProgram();
    Play();
    const std::string intact = ReadFile(Documents());
    ASSERT_TRUE(Exists(Documents() + ".sum"));
    ASSERT_TRUE(Exists(Cloud() + ".sum"));
    // The changed document still reads whole: only its sum tells.
    ASSERT_EQ(135, CoinsIn(WithCoinBitFlipped(intact)));
    ASSERT_EQ(Tumblecrest::DocumentQuality::Complete,
              Profile::CheckDocument(Device(), Bytes(WithCoinBitFlipped(intact))));

    const std::vector<std::pair<const char*, std::function<std::string()>>> copies = {
        {"documents", [&] { return Documents(); }},
        {"caches", [&] { return Caches(); }},
        {"cloud", [&] { return Cloud(); }},
    };
    for (const auto& [what, path] : copies)
    {
        const std::string damaged = path();
        WriteFile(damaged, WithCoinBitFlipped(intact));
        const size_t reports = ConsoleCount(damaged);
        StartProgram();
        EXPECT_EQ(131, Coins()) << what;
        EXPECT_EQ(reports + 1, ConsoleCount(damaged)) << what;
        EXPECT_NE(std::string::npos, ConsoleText().find(damaged + "' does not match its check sum")) << what;
        EXPECT_EQ(135, CoinsIn(ReadFile(damaged + ".damaged"))) << what;
        RemoveAside(damaged);
        GameStateStore::SaveAll();
        EXPECT_EQ(131, CoinsIn(ReadFile(path()))) << what;
    }

    // Every copy changed alike: nothing better is there, so what they hold is used, said to be damaged, and
    // each is kept aside as it was.
    for (const auto& [what, path] : copies)
        WriteFile(path(), WithCoinBitFlipped(intact));
    StartProgram();
    EXPECT_EQ(135, Coins());
    EXPECT_NE(std::string::npos, ConsoleText().find("does not match its check sum and no copy is better"));
    for (const auto& [what, path] : copies)
        EXPECT_EQ(135, CoinsIn(ReadFile(path() + ".damaged"))) << what;
    // Written back with a sum of its own, the progress reads as it is from now on.
    EXPECT_EQ(135, CoinsIn(ReadFile(Documents())));
    for (const auto& [what, path] : copies)
        RemoveAside(path());
    const size_t after = ConsoleCount("check sum");
    StartProgram();
    EXPECT_EQ(135, Coins());
    EXPECT_EQ(after, ConsoleCount("check sum"));
}

TEST_F(ProfileCloudCopyTest, ADocumentWithoutASumFileAsOlderInstallsLeftItIsTakenAsItReads)
{
    StartProgram();
    Play();
    for (const std::string& path : {Documents(), Caches(), Cloud()})
        std::filesystem::remove(path + ".sum");
    StartProgram();
    EXPECT_EQ(131, Coins());
    EXPECT_FALSE(Exists(Documents() + ".damaged"));
    EXPECT_FALSE(Exists(Cloud() + ".damaged"));
    // The next save writes the sums again.
    GameStateStore::AddCurrency(0, 1);
    GameStateStore::SaveAll();
    EXPECT_TRUE(Exists(Documents() + ".sum"));
    EXPECT_TRUE(Exists(Cloud() + ".sum"));
}

TEST_F(ProfileCloudCopyTest, WhenNoCopyReadsTheStartSaysSoAndKeepsEveryCopyAsideBeforeAFreshProfile)
{
    StartProgram();
    Play();
    for (const std::string& path : {Documents(), Caches(), Cloud()})
        WriteFile(path, "garbage");
    StartProgram();
    EXPECT_EQ(0, Coins());
    for (const std::string& path : {Documents(), Caches(), Cloud()})
    {
        EXPECT_EQ("garbage", ReadFile(path + ".damaged")) << path;
        EXPECT_NE(std::string::npos, ConsoleText().find("Storage: '" + path + "' does not decode; no copy of")) << path;
    }
}

TEST_F(ProfileCloudCopyTest, WhatAnInterruptedSaveLeftBesideTheCopiesIsRemovedAtTheNextStart)
{
    StartProgram();
    Play();
    const std::string intact = ReadFile(Documents());
    const std::vector<std::string> leftovers = {
        Cloud() + ".lKftgx",
        Documents() + ".Ab12Cd",
        Caches() + ".sum.XyZ123",
        scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath()) + "/" + Name() + ".q1w2e3",
    };
    for (const std::string& leftover : leftovers)
        WriteFile(leftover, intact.substr(0, 10));
    // Files that are no leftover of a save stay.
    const std::vector<std::string> kept = {Container() + "/notes.txt.abcdef", Documents() + ".damaged",
                                           Documents() + ".abcdefg"};
    for (const std::string& other : kept)
        WriteFile(other, "keep");

    StartProgram();
    EXPECT_EQ(131, Coins());
    for (const std::string& leftover : leftovers)
    {
        EXPECT_FALSE(Exists(leftover)) << leftover;
        EXPECT_NE(std::string::npos, ConsoleText().find("Storage: removed the unfinished save '" + leftover + "'"));
    }
    for (const std::string& other : kept)
        EXPECT_EQ("keep", ReadFile(other)) << other;
}
} // namespace
