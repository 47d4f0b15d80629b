// Localised widget text and the language selector through the real player loop, over level 0's language
// manager and its string tables: labels follow language changes (keeping the key taken from their own text),
// a broadcast of the table already applied does nothing, sprite widgets take their sprite name from the
// table, and the selector steps through its languages with its buttons switched at the ends.

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/StringTable.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/LocalizedWidgetText.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UIToolkitTools;

// The tests compare these texts with what level 0's own string tables return, so a change to that
// entry in the tables has to be repeated here.
constexpr const char* kKey = "TIP_JUMP";
constexpr const char* kEnglishText = "Hold the screen to jump further";
constexpr const char* kFrenchText = "Maintiens l'écran pour sauter plus loin";

// Reads the label as it stands, without running a frame. A check straight after SetLanguage
// therefore sees only what was written during that call.
std::string Text(Toolkit::UITextWidget* label)
{
    return scripthost::StringToUtf8(label->GetText());
}

class LocalizationTest : public ToolkitTestFixture
{
  protected:
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function, so without this check
        // the code below would go on in a player that failed to start.
        if (HasFatalFailure())
            return;
        ASSERT_NE(LanguageManager::Instance, nullptr) << "level 0 holds the language manager";
        // The interface tree is small: the scaler sits on the root and the panel on a child of it.
        // Labels, buttons and sprites go under the panel, while selectors go directly under the
        // root.
        m_Root = api::GameObject::Create(flowtext::Str("Root"));
        m_Root->AddComponent<Toolkit::UIRootScaler>();
        m_Panel = UIToolkitTools::CreateChildComponent<Toolkit::UIPanel>(m_Root);
    }
    // Google Test runs this even when SetUp failed, so the manager can be null here. Going back to
    // English undoes the French or Arabic that a test left selected, and it comes before the base
    // teardown because it needs the manager.
    void TearDown() override
    {
        if (LanguageManager::Instance != nullptr)
            LanguageManager::Instance->SetLanguage(flowtext::Str("English"));
        ToolkitTestFixture::TearDown();
    }
    // Names the language by the name of the manager's table, so it needs a table to be set. The
    // test that clears the table calls this only after putting it back.
    static std::string Current() { return flowtext::Utf8(LanguageManager::Instance->table->get_name()); }
    // Text and key are both in place before the caller's first Frame(), which is when the
    // component starts and does its first lookup. With an empty key the component uses the scene
    // text as its key: Label(kKey, "") shows the English sentence after one frame.
    Toolkit::UITextWidget* Label(const char* sceneText, const char* key)
    {
        auto* label = UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(m_Panel->get_gameObject());
        label->SetText(flowtext::Str(sceneText));
        label->get_gameObject()->AddComponent<LocalizedWidgetText>()->key = flowtext::Str(key);
        return label;
    }
    // The collider is put on the object before the button component, and Enabled later reaches it
    // through the button's get_collider.
    Toolkit::UIClickButton* Button(const char* name)
    {
        auto* face = UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(m_Panel->get_gameObject());
        face->get_gameObject()->set_name(flowtext::Str(name));
        UIToolkitTools::EnsureBoxCollider(face->get_gameObject());
        return face->get_gameObject()->AddComponent<Toolkit::UIClickButton>();
    }
    // Answers the button's own state and also checks, on each call, that the collider agrees with
    // it. A button that looked off but still took touches would fail here.
    static bool Enabled(Toolkit::UIClickButton* button)
    {
        auto* collider = dynamic_cast<api::Collider*>(button->get_collider());
        EXPECT_NE(collider, nullptr);
        EXPECT_EQ(collider->get_enabled(), button->get_enabled()) << "the collider follows the button";
        return button->get_enabled();
    }
    // Returns before a frame has run, so the buttons and the languages are set by the time the
    // selector starts. The order of the names is the order of the steps: the first name is index
    // 0, where previous is switched off.
    LanguageSelector* Selector(std::vector<const char*> names, Toolkit::UIClickButton* previous,
                               Toolkit::UIClickButton* next)
    {
        auto* selector = UIToolkitTools::CreateChildComponent<LanguageSelector>(m_Root);
        selector->previousButton = previous;
        selector->nextButton = next;
        selector->languages = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            (*selector->languages)[static_cast<int32_t>(i)] = flowtext::Str(names[i]);
        return selector;
    }

    api::GameObject* m_Root = nullptr;
    Toolkit::UIPanel* m_Panel = nullptr;
};

TEST_F(LocalizationTest, ALabelKeyedByItsSceneTextFollowsTheLanguage)
{
    ASSERT_EQ(Current(), "English");
    // The four labels cover the ways to get a key. This one has only its text, the next has a key
    // that wins over its text, the third has a key missing from the table, shown in brackets, and
    // the last has neither and stays empty instead of showing "[]".
    Toolkit::UITextWidget* own = Label(kKey, "");
    Toolkit::UITextWidget* keyed = Label("scene text", kKey);
    Toolkit::UITextWidget* unknown = Label("", "NO_SUCH_KEY");
    Toolkit::UITextWidget* empty = Label("", "");
    Frame();
    EXPECT_EQ(Text(own), kEnglishText);
    EXPECT_EQ(Text(keyed), kEnglishText);
    EXPECT_EQ(Text(unknown), "[NO_SUCH_KEY]");
    EXPECT_EQ(Text(empty), "");

    LanguageManager::Instance->SetLanguage(flowtext::Str("French"));
    EXPECT_EQ(Text(own), kFrenchText) << "the broadcast reaches the label at once";
    // Switching back is the real check of the key. Had the component read its key from the label
    // again, it would now look up the French sentence and show that in brackets.
    LanguageManager::Instance->SetLanguage(flowtext::Str("English"));
    EXPECT_EQ(Text(own), kEnglishText) << "the key was taken once, from the scene text";
    // The key taken from the text is written into the component's field, which was empty when
    // Label created it.
    EXPECT_EQ(flowtext::Utf8(own->get_gameObject()->GetComponent<LocalizedWidgetText>()->key), kKey);
}

TEST_F(LocalizationTest, ABroadcastOfTheTableLastAppliedDoesNothingAndEnablingReapplies)
{
    Toolkit::UITextWidget* label = Label("", kKey);
    auto* text = label->get_gameObject()->GetComponent<LocalizedWidgetText>();
    // Switching the object off and on enables the component again before any frame has started it.
    // The label is still empty afterwards, so no lookup has taken place.
    label->get_gameObject()->SetActive(false);
    label->get_gameObject()->SetActive(true);
    EXPECT_EQ(Text(label), "") << "enabling before start does nothing";
    Frame();
    ASSERT_EQ(Text(label), kEnglishText);

    // A text that no table supplies makes a lookup visible: any lookup would replace "changed"
    // with the English sentence.
    label->SetText(flowtext::Str("changed"));
    text->OnStringTableChanged(LanguageManager::Instance->table);
    EXPECT_EQ(Text(label), "changed") << "the same table: no lookup";
    // Enabling does not go through the same-table check: the table is still the one last applied,
    // yet the text is looked up again.
    label->get_gameObject()->SetActive(false);
    label->get_gameObject()->SetActive(true);
    EXPECT_EQ(Text(label), kEnglishText) << "every enabling after start reapplies";
}

TEST_F(LocalizationTest, TheLabelOfATextInputGivesTheInputItsPlaceholder)
{
    Toolkit::UITextWidget* label = Label("", "DEFAULT_PLAYER_NAME");
    auto* input = label->get_gameObject()->AddComponent<Toolkit::UIInputField>();
    // The localised component sits on the input's own label. The link is made before the frame, so
    // the first lookup already finds the input and the translated text goes to its placeholder.
    input->textLabel = label;
    Frame();
    EXPECT_EQ(flowtext::Utf8(input->get_placeholder()), "Player");
    LanguageManager::Instance->SetLanguage(flowtext::Str("French"));
    EXPECT_EQ(flowtext::Utf8(input->get_placeholder()), "Joueur");
}

TEST_F(LocalizationTest, ASpriteWidgetTakesItsSpriteNameFromTheTable)
{
    auto* atlas = api::GameObject::Create(flowtext::Str("Atlas"))->AddComponent<Toolkit::UISpriteAtlas>();
    for (const char* name : {"flag_en", "flag_fr"})
    {
        Toolkit::UISpriteData* data = Toolkit::UISpriteData::Create();
        data->name = flowtext::Str(name);
        // Both sprites share one rectangle, as the test checks only the names.
        data->AssignRect(0, 0, 16, 8);
        atlas->AddSprite(data);
    }
    auto* sprite = UIToolkitTools::CreateChildWidget<Toolkit::UISpriteWidget>(m_Panel->get_gameObject());
    sprite->SetAtlas(atlas);
    // The widget starts on the other flag, so "flag_fr" can only have come from the table's entry
    // for the key FLAG.
    sprite->SetSpriteName(flowtext::Str("flag_en"));
    sprite->get_gameObject()->AddComponent<LocalizedWidgetText>()->key = flowtext::Str("FLAG");

    StringTable* table = StringTable::Create();
    table->set_name(flowtext::Str("Flags"));
    table->entries = scripthost::NewArrayOf<StringEntry*>(&scripthost::ClassOf<StringEntry>(), 1);
    (*table->entries)[0] = StringEntry::Create(flowtext::Str("FLAG"), flowtext::Str("flag_fr"));
    table->Build();
    // The table is swapped by writing the field, not through SetLanguage. The widget meets it at
    // its first lookup, in the frame below, and the shipped table goes back at the end so that
    // TearDown finds the manager as it was.
    StringTable* shipped = LanguageManager::Instance->table;
    LanguageManager::Instance->table = table;
    Frame();
    EXPECT_EQ(scripthost::StringToUtf8(sprite->GetSpriteName()), "flag_fr");
    LanguageManager::Instance->table = shipped;
}

TEST_F(LocalizationTest, TheSelectorStepsThroughItsLanguagesAndSwitchesItsButtonsAtTheEnds)
{
    Toolkit::UIClickButton* previous = Button("Previous");
    Toolkit::UIClickButton* next = Button("Next");
    // English is both the current language and the first name, so the selector starts at index 0.
    // The steps below then take the index from 0 to 1 to 2, hold it at 2, and bring it back to 1.
    LanguageSelector* selector = Selector({"English", "French", "Arabic"}, previous, next);
    Frame();
    EXPECT_EQ(selector->GetIndex(), 0);
    EXPECT_FALSE(Enabled(previous)) << "nothing before the first language";
    EXPECT_TRUE(Enabled(next));

    // The buttons' clicks run the selector's steps.
    Toolkit::UICallback::RunAll(next->GetClickCallbacks());
    EXPECT_EQ(selector->GetIndex(), 1);
    EXPECT_EQ(Current(), "French");
    EXPECT_TRUE(Enabled(previous));
    selector->Next();
    EXPECT_EQ(selector->GetIndex(), 2);
    EXPECT_EQ(Current(), "Arabic");
    EXPECT_FALSE(Enabled(next)) << "after two nexts next is off";
    // A direct call passes by the disabled button, so the limit has to lie in Next itself: with
    // three languages index 2 is the last, and it stays 2.
    selector->Next();
    EXPECT_EQ(selector->GetIndex(), 2) << "a further next does nothing";
    Toolkit::UICallback::RunAll(previous->GetClickCallbacks());
    EXPECT_EQ(selector->GetIndex(), 1);
    EXPECT_TRUE(Enabled(next));
}

TEST_F(LocalizationTest, ASelectorStartedBeforeTheManagerHasATableWaitsForIt)
{
    Toolkit::UIClickButton* previous = Button("Previous");
    Toolkit::UIClickButton* next = Button("Next");
    StringTable* shipped = LanguageManager::Instance->table;
    LanguageManager::Instance->table = nullptr;
    // English is placed second so that a found language (index 1) can be told from the starting
    // index 0.
    LanguageSelector* selector = Selector({"French", "English"}, previous, next);
    Frame();
    // The second frame shows that the selector goes on waiting after the frame in which it
    // started, without choosing a language of its own.
    Frame();
    EXPECT_EQ(selector->GetIndex(), 0);
    EXPECT_TRUE(Enabled(previous)) << "nothing selected without a table";
    EXPECT_TRUE(Enabled(next));

    LanguageManager::Instance->table = shipped;
    Frame();
    EXPECT_EQ(selector->GetIndex(), 1) << "the current table's language, once there is one";
    EXPECT_TRUE(Enabled(previous));
    // Index 1 is the last of two languages, so next goes off and previous stays on.
    EXPECT_FALSE(Enabled(next));
    EXPECT_EQ(Current(), "English");
}

TEST_F(LocalizationTest, ASelectorWithoutTheCurrentLanguageKeepsItsButtonsAndIndex)
{
    Toolkit::UIClickButton* previous = Button("Previous");
    Toolkit::UIClickButton* next = Button("Next");
    // The current language, English, is not in this list. The index keeps its starting 0, and
    // previous stays enabled although index 0 would switch it off had the language been found.
    LanguageSelector* selector = Selector({"French", "Klingon"}, previous, next);
    Frame();
    EXPECT_EQ(selector->GetIndex(), 0);
    EXPECT_TRUE(Enabled(previous));
    EXPECT_TRUE(Enabled(next));
    EXPECT_EQ(Current(), "English");

    // The index moves from 0 to 1 first and independently of the manager, which has no table
    // called Klingon, warns about it and keeps English.
    selector->Next();
    EXPECT_EQ(selector->GetIndex(), 1) << "a language without a table still moves the selector";
    EXPECT_EQ(Current(), "English");
    EXPECT_GE(CountReports(kLogTypeWarning, "Klingon"), 1) << ReportText();
}
} // namespace

namespace
{
// Level 0 as built holds the language settings switched off; shown, the label names the current language
// and the selector's next button moves to the next shipped language, whose text is shaped when it is the
// Arabic table.
TEST_F(LocalizationTest, TheBuiltLanguageSettingsFollowTheSelector)
{
    // The search has to find components on inactive objects too, because the settings object is
    // still switched off at this point.
    std::vector<LanguageSelector*> selectors = UIToolkitTools::CollectLoaded<LanguageSelector>();
    ASSERT_EQ(selectors.size(), 1u);
    LanguageSelector* selector = selectors.front();
    api::GameObject* settings = selector->get_gameObject();
    EXPECT_EQ(flowtext::Utf8(settings->get_name()), "Language Settings");
    EXPECT_FALSE(settings->get_activeSelf()) << "the settings screen shows it";
    // The settings' own name label (level 0's other screens carry localised texts of their own).
    scripthost::ManagedArray* texts = settings->GetComponentsInChildren<LocalizedWidgetText>(true);
    // The children were asked for with inactive ones included; without that the switched-off
    // settings would yield no texts.
    ASSERT_TRUE(texts != nullptr && texts->GetLength() == 1);
    auto* label = UIToolkitTools::ElementOf<LocalizedWidgetText>(texts, 0)->GetComponent<Toolkit::UITextWidget>();
    ASSERT_NE(label, nullptr);

    // The settings sit under the interface root, which the fixture switched off.
    if (api::Transform* root = settings->get_transform()->get_parent())
        root->get_gameObject()->SetActive(true);
    // An object is active only when its parents are too, so both the root and the settings are
    // switched on before the frame that starts the selector and the label.
    settings->SetActive(true);
    Frame();
    EXPECT_EQ(Text(label), "English");
    EXPECT_FALSE(Enabled(selector->previousButton));
    Toolkit::UICallback::RunAll(selector->nextButton->GetClickCallbacks());
    EXPECT_EQ(Text(label), "Français");
    selector->Next();
    // This one is fatal because the glyph comparison below means nothing unless the Arabic table
    // is applied.
    ASSERT_EQ(Current(), "Arabic");
    EXPECT_FALSE(Enabled(selector->nextButton));
    // "العربية" shaped and in visual order: teh marbuta final, yeh medial, beh initial (after the non-joining
    // reh), reh final, ain medial, lam initial, and the word-initial alef in its base code at the right.
    const std::u16string shown = label->GetText()->text;
    // The string runs from left to right as drawn, so the word's last letter comes first. In
    // reading order 0x0627 would be the first of the seven units; here it is the last.
    EXPECT_EQ(shown, (std::u16string{0xFE94, 0xFEF4, 0xFE91, 0xFEAE, 0xFECC, 0xFEDF, 0x0627}));
}
} // namespace
