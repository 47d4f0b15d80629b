// Level 0's record screen through the real player loop: the platform result and the local record on their
// entry panels, the name entry's edits (control characters dropped, cut to maxLength) and what hiding the
// screen commits; the entry panel's portrait switches and answers that come after a newer entry; the picture
// list's pictures on the local entry.

#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Profile.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Game/UI/Screens/LeaderboardEntryPanel.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/RecordScreen.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{
namespace api = ZorvaEngine;
using Binding = GameCenterScript;

std::string RecordText(Toolkit::UITextWidget* label)
{
    return flowtext::Utf8(label->GetText());
}

class RecordScreenTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Screen = dynamic_cast<RecordScreen*>(m_Manager->resultScreen);
        ASSERT_NE(m_Screen, nullptr) << "level 0's result screen is the record screen";
        ASSERT_NE(m_Screen->entryPanels, nullptr);
        ASSERT_EQ(m_Screen->entryPanels->GetLength(), 2);
        // The panels are told apart by their portrait mode, not by their place in the array. If
        // both had the same mode, one of the two pointers would stay null and the assertion after
        // the loop would stop the test.
        for (int32_t i = 0; i < 2; ++i)
        {
            LeaderboardEntryPanel* panel = (*m_Screen->entryPanels)[i];
            (panel->portraitMode == RecordScreen::kLocalRecord ? m_Local : m_Platform) = panel;
        }
        ASSERT_TRUE(m_Local != nullptr && m_Platform != nullptr) << "one entry panel per portrait mode";
        ASSERT_NE(m_Screen->pictures, nullptr);
        // Two local pictures.
        m_Pictures[0] = api::Texture2D::Create(4, 4);
        m_Pictures[1] = api::Texture2D::Create(4, 4);
        m_Screen->pictures->pictures =
            scripthost::NewArrayOf<api::Texture2D*>(&scripthost::ClassOf<api::Texture2D>(), 2);
        (*m_Screen->pictures->pictures)[0] = m_Pictures[0];
        (*m_Screen->pictures->pictures)[1] = m_Pictures[1];
        // The preference is stored outside the level, so a name left by an earlier test would
        // otherwise be read as one this test committed.
        api::PlayerPrefs::DeleteKey(flowtext::Str(GameConstants::kPlayerNamePreference));
        // Calls made while the level started are dropped, so that later checks see just the
        // requests of the test itself.
        Binding::Calls().clear();
    }
    void Show()
    {
        RunFor(1.0); // the start screen's transition is over
        ASSERT_TRUE(Menu()->Push(m_Screen));
        Frame();
    }
    void Hide()
    {
        ASSERT_TRUE(Menu()->Back());
        // What hiding commits is checked after this second, when the transition away from the
        // screen has ended.
        RunFor(1.0);
    }
    static std::string StoredName()
    {
        // A missing preference and an empty one both read as "", so a test that must tell them
        // apart stores another name first.
        return flowtext::Utf8(api::PlayerPrefs::GetString(flowtext::Str(GameConstants::kPlayerNamePreference)));
    }
    static LeaderboardScore Entry(const char* id, const char* name)
    {
        LeaderboardScore entry;
        entry.playerId = id;
        entry.playerName = name;
        return entry;
    }

    RecordScreen* m_Screen = nullptr;
    LeaderboardEntryPanel* m_Local = nullptr;
    LeaderboardEntryPanel* m_Platform = nullptr;
    api::Texture2D* m_Pictures[2] = {nullptr, nullptr};
};

TEST_F(RecordScreenTest, APlatformResultShowsOnlyTheModeOnePanelAndHidingSavesTheProfileWithoutANameCommitted)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    // The entry kind selects the panel with the same portrait mode. The label groups the thousands
    // and drops the fraction, 1500.4 becoming "1,500", while the console line keeps the raw score.
    m_Screen->ShowEntry(RecordScreen::kPlatformEntry, 1500.4f, Entry("G:77", "Friend"));
    EXPECT_EQ(m_Screen->selectedPanel, m_Platform);
    EXPECT_TRUE(m_Platform->group->IsShown());
    EXPECT_FALSE(m_Local->group->IsShown()) << "every other panel hides";
    EXPECT_EQ(RecordText(m_Platform->nameLabel), "Friend");
    EXPECT_EQ(RecordText(m_Platform->scoreLabel), "1,500");
    EXPECT_TRUE(ConsoleHas("Record screen: mode 1, score 1500.4"));
    // The platform player's name is not the player's to edit.
    m_Screen->SetPlayerName(flowtext::Str("Someone"));
    EXPECT_EQ(RecordText(m_Platform->nameLabel), "Friend");
    // For a platform result the screen answers with the manager's player name and not with
    // "Friend", so another player's name cannot become the local default.
    EXPECT_EQ(flowtext::Utf8(m_Screen->GetPlayerName()), flowtext::Utf8(m_Manager->GetPlayerName()));

    // The back key is swallowed.
    EXPECT_TRUE(Menu()->HandleBack());
    EXPECT_EQ(TopScreen(), "Result Screen");

    // Adding currency gives the profile something to save. Without a pending change the check
    // after hiding would hold even if nothing were saved.
    GameStateStore::AddCurrency(0, 5);
    ASSERT_TRUE(GameStateStore::LocalProfile()->HasPendingChanges());
    ASSERT_NO_FATAL_FAILURE(Hide());
    EXPECT_FALSE(GameStateStore::LocalProfile()->HasPendingChanges()) << "the profile is saved on hiding";
    EXPECT_EQ(StoredName(), "") << "no name is committed for a platform result";
    EXPECT_EQ(m_Screen->selectedPanel, nullptr);
    EXPECT_FALSE(m_Platform->group->IsShown());
}

TEST_F(RecordScreenTest, ALocalRecordShowsItsPictureTakesTheTypedNameAndStoresItOnHiding)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    auto record = std::make_shared<Tumblecrest::ScoreEntry>("Player", 900.0f);
    // The rank serves as a zero-based index into the picture list, so rank 1 takes the second
    // picture.
    record->Rank = 1;
    m_Screen->ShowRecord(RecordScreen::kLocalRecord, 900.0f, record);
    EXPECT_EQ(m_Screen->selectedPanel, m_Local);
    EXPECT_TRUE(m_Local->group->IsShown());
    EXPECT_FALSE(m_Platform->group->IsShown());
    EXPECT_EQ(RecordText(m_Local->nameLabel), "Player");
    EXPECT_EQ(RecordText(m_Local->scoreLabel), "900");
    EXPECT_EQ(m_Local->portrait->GetMainTexture(), m_Pictures[1]) << "the picture of the record's rank";
    EXPECT_TRUE(m_Local->portrait->get_enabled());
    EXPECT_FALSE(m_Local->frame->get_enabled());
    EXPECT_FALSE(m_Local->placeholder->get_enabled());
    EXPECT_EQ(flowtext::Utf8(m_Screen->GetPlayerName()), "Player");

    // Typed names: control characters go, longer names keep maxLength characters.
    ASSERT_EQ(m_Screen->maxLength, 12);
    struct Case
    {
        const char* typed;
        const char* kept;
    };
    // The line break goes and leaves "Annie", the delete character counts as a control character
    // too, and sixteen letters are cut to the first twelve. An empty name is kept as it is. "Zoe"
    // has to stay last, because the stored name is checked against it at the end.
    for (const Case& c : {Case{"Ann\nie", "Annie"}, Case{"\tBo\x7F", "Bo"}, Case{"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"},
                          Case{"", ""}, Case{"Zoe", "Zoe"}})
    {
        m_Screen->SetPlayerName(flowtext::Str(c.typed));
        // The screen shares the record with the test, so an edit must show in the record itself at
        // once and not just on the label.
        EXPECT_EQ(record->Name, c.kept) << c.typed;
        EXPECT_EQ(RecordText(m_Local->nameLabel), c.kept) << "the panel shows the name: " << c.typed;
    }
    // The continue button pushes the screen the game-state manager names after a record.
    auto* next = dynamic_cast<MenuScreen*>(m_Manager->ChooseEndScreen());
    ASSERT_NE(next, nullptr);
    // The push of the record screen has to finish before the continue button can push the next
    // one.
    RunFor(1.0);
    m_Screen->Continue();
    EXPECT_EQ(Menu()->GetCurrentScreen(), next);
    // The first step back leaves the pushed screen and returns to the record screen; the second
    // leaves the record screen itself. The stored name is checked after the second.
    ASSERT_NO_FATAL_FAILURE(Hide());
    EXPECT_EQ(Menu()->GetCurrentScreen(), m_Screen);
    ASSERT_NO_FATAL_FAILURE(Hide());
    EXPECT_EQ(StoredName(), "Zoe") << "the record's name becomes the default name";
    EXPECT_FALSE(m_Screen->record);
    // The record has been let go by now, so this name comes from the stored default.
    EXPECT_EQ(flowtext::Utf8(m_Screen->GetPlayerName()), "Zoe");
}

TEST_F(RecordScreenTest, TypingALocalisedDefaultNameStoresAnEmptyDefaultName)
{
    for (const char* key : {GameConstants::kDefaultNameKey, GameConstants::kNamePlaceholderKey})
    {
        // An old name is stored first, so that an empty result shows it was overwritten. With no
        // name stored, the check would pass without any write.
        api::PlayerPrefs::SetString(flowtext::Str(GameConstants::kPlayerNamePreference), flowtext::Str("Old"));
        ASSERT_NO_FATAL_FAILURE(Show());
        auto record = std::make_shared<Tumblecrest::ScoreEntry>("Old", 100.0f);
        m_Screen->ShowRecord(RecordScreen::kLocalRecord, 100.0f, record);
        // The typed text is the localised word for the key, just as a player would see it. Such a
        // word means that no name was chosen, so hiding must store "" and not the word.
        m_Screen->SetPlayerName(flowtext::Str(LanguageManager::Text(key)));
        ASSERT_NO_FATAL_FAILURE(Hide());
        EXPECT_EQ(StoredName(), "") << key;
    }
}

TEST_F(RecordScreenTest, ARecordPastThePictureListShowsNoPictureAndNoRecordShowsAnEmptyEntry)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    auto record = std::make_shared<Tumblecrest::ScoreEntry>("Far", 10.0f);
    // Ranks 0 and 1 have a picture, so rank 2 is the first index past the end.
    record->Rank = 2; // the list holds two pictures
    m_Screen->ShowRecord(RecordScreen::kLocalRecord, 10.0f, record);
    EXPECT_FALSE(m_Local->portrait->get_enabled());
    EXPECT_FALSE(m_Local->frame->get_enabled());
    EXPECT_FALSE(m_Local->placeholder->get_enabled()) << "neither frame nor placeholder for a local picture";
    m_Screen->ShowRecord(RecordScreen::kLocalRecord, 10.0f, nullptr);
    EXPECT_EQ(RecordText(m_Local->nameLabel), "");
    EXPECT_FALSE(m_Screen->record);
    // No panel of a mode selects none.
    m_Screen->selectedPanel = nullptr;
    m_Screen->ShowEntry(5, 10.0f, Entry("", "Nobody"));
    EXPECT_EQ(m_Screen->selectedPanel, nullptr);
    EXPECT_FALSE(m_Local->group->IsShown());
    EXPECT_FALSE(m_Platform->group->IsShown());
}

TEST_F(RecordScreenTest, ThePortraitSwitchesFollowTheTextureAndTheTwoFlags)
{
    api::Texture2D* texture = m_Pictures[0];
    // The first three flags are the input and the last three the expected switches. The portrait
    // follows the texture, the frame needs a texture and no noFrame, and the placeholder needs a
    // missing texture and no noPlaceholder. With a texture and noFrame set, just the portrait is
    // on.
    struct Case
    {
        bool withTexture, noFrame, noPlaceholder;
        bool frame, placeholder, portrait;
    };
    for (const Case& c : {Case{true, false, false, true, false, true}, Case{false, false, false, false, true, false},
                          Case{true, true, true, false, false, true}, Case{false, true, true, false, false, false},
                          Case{true, true, false, false, false, true}, Case{false, false, true, false, false, false}})
    {
        m_Platform->SetPortrait(c.withTexture ? texture : nullptr, c.noFrame, c.noPlaceholder);
        // The three input flags as digits, to name the failing case: "110" is a texture without a
        // frame.
        const std::string trace =
            std::to_string(c.withTexture) + std::to_string(c.noFrame) + std::to_string(c.noPlaceholder);
        EXPECT_EQ(m_Platform->frame->get_enabled(), c.frame) << trace;
        EXPECT_EQ(m_Platform->placeholder->get_enabled(), c.placeholder) << trace;
        EXPECT_EQ(m_Platform->portrait->get_enabled(), c.portrait) << trace;
        EXPECT_EQ(m_Platform->portrait->GetMainTexture(), c.withTexture ? texture : nullptr) << trace;
    }
    // A destroyed texture counts as none.
    api::Texture2D* gone = api::Texture2D::Create(2, 2);
    api::Object::DestroyImmediate(gone);
    m_Platform->SetPortrait(gone, false, false);
    EXPECT_TRUE(m_Platform->placeholder->get_enabled());
    EXPECT_FALSE(m_Platform->portrait->get_enabled());
}

TEST_F(RecordScreenTest, PortraitModeZeroAsksForNothingAndAnAnswerForAReplacedEntryIsDropped)
{
    SocialManager* social = SocialManager::Live();
    ASSERT_NE(social, nullptr) << "level 0 has a social manager";
    ASSERT_NO_FATAL_FAILURE(Show()); // the portrait routines run on the shown screen's panels
    // The same kind of entry that makes the platform panel ask for a portrait below; the wait
    // gives a request the time to show up if mode 0 made one.
    m_Local->Setup(50.0f, Entry("G:1", "Local"));
    RunFor(0.3);
    EXPECT_TRUE(GameNetworkCallsStartingWith("loadPlayerData").empty()) << "portrait mode 0 makes no request";

    // Two entries in turn on the platform panel: the first's portrait (found) arrives after the second
    // replaced it and is dropped; the second's (not found) shows the placeholder.
    api::Texture2D* first = m_Pictures[0];
    // The cache is keyed by the lowered id, so the entry must go through LowerKey or the lookup
    // would miss it. This texture is the one expected on the panel at the end.
    SocialManager::PortraitTextures()[SocialManager::LowerKey("G:1")] = first;
    m_Platform->Setup(70.0f, Entry("G:1", "One"));
    m_Platform->Setup(80.0f, Entry("G:2", "Two"));
    Frame();
    // Both entries were set before a frame ran, so their requests are joined into one call that
    // carries both ids.
    EXPECT_EQ(GameNetworkCallsStartingWith("loadPlayerData"),
              (std::vector<std::string>{"loadPlayerData G:1,G:2 true false"}));
    Binding::GameCenterPlayer one{std::string("G:1"), std::string("One")};
    // The player's photo path needs a file behind it for the portrait to count as found. The
    // answer names just G:1, which leaves G:2 without a portrait.
    std::ofstream(*one.profilePhotoFilePath()) << "photo";
    Binding::AnswerPlayerData({one});
    // The panel must compare an arriving answer with the entry it shows now. Without that, the
    // portrait of G:1 would appear beside the name "Two".
    EXPECT_EQ(RecordText(m_Platform->nameLabel), "Two");
    EXPECT_TRUE(m_Platform->placeholder->get_enabled()) << "the second entry has no portrait";
    EXPECT_FALSE(m_Platform->portrait->get_enabled()) << "the first entry's portrait came too late";
    EXPECT_EQ(m_Platform->portrait->GetMainTexture(), nullptr);

    // A cached portrait is loaded without a platform request.
    Binding::Calls().clear();
    m_Platform->Setup(90.0f, Entry("G:1", "One"));
    RunFor(0.2);
    EXPECT_TRUE(GameNetworkCallsStartingWith("loadPlayerData").empty());
    EXPECT_EQ(m_Platform->portrait->GetMainTexture(), first);
    EXPECT_TRUE(m_Platform->frame->get_enabled());
    EXPECT_FALSE(m_Platform->placeholder->get_enabled());
}

} // namespace
