// Message dialogs from level 0's prefabs: their texts, actions, the back key, the picture and its release.

#include "Game/Flow/AssetManager.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

class DialogTest : public ScreenTest::Started
{
  protected:
    MessageDialog* Make(MessageDialog* prefab)
    {
        return HierarchyUtils::InstantiateAttached(prefab, m_Menu->DialogRoot(), true);
    }
    static int32_t Users()
    {
        ReferencedAsset* entry = AssetManager::Instance->FindEntry("Dialog Picture");
        return entry != nullptr ? entry->count : 0;
    }
    static std::string Text(Toolkit::UITextWidget* label) { return flowtext::Utf8(label->GetText()); }
};

TEST_F(DialogTest, TheBackKeyRunsTheSecondActionElseTheFirstAndAButtonWithoutOneClosesTheOverlay)
{
    struct Case
    {
        bool first, second;
        const char* backRuns; // "" none
    };
    for (const Case& c : {Case{true, true, "second"}, Case{true, false, "first"}, Case{false, false, ""}})
    {
        std::string ran;
        MessageDialog* dialog = Make(m_Menu->ConfirmDialogPrefab());
        ASSERT_NE(dialog, nullptr);
        dialog->Setup(flowtext::Str("T"), flowtext::Str("M"), flowtext::Str("A"),
                      c.first ? MessageDialog::Action([&] { ran += "first"; }) : nullptr, flowtext::Str("B"),
                      c.second ? MessageDialog::Action([&] { ran += "second"; }) : nullptr);
        EXPECT_EQ(*c.backRuns != '\0', dialog->OnBackKey()) << c.backRuns;
        EXPECT_EQ(c.backRuns, ran);
        ran.clear();
        if (c.first && !c.second)
        {
            // The second button has no action: it closes the overlay and runs nothing.
            ASSERT_TRUE(m_Menu->PushOverlay(dialog));
            RunFor(0.5);
            dialog->secondButton->OnActivated();
            EXPECT_EQ("", ran);
            EXPECT_EQ(nullptr, m_Menu->GetOpenDialog());
            RunFor(0.5);
            continue;
        }
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
    }
    // Without actions the back key stays with the dialog on the overlay and does not close it.
    MessageDialog* stuck = OpenDialog(m_Menu->NoticeDialogPrefab(), "Stuck", nullptr, nullptr);
    ASSERT_NE(stuck, nullptr);
    RunFor(0.5);
    PressBackKey();
    EXPECT_EQ(stuck, m_Menu->GetOpenDialog());
}

TEST_F(DialogTest, SetupFillsTheTextsReplacesBothActionsAndHidesThePicture)
{
    MessageDialog* dialog = Make(m_Menu->ConfirmDialogPrefab());
    ASSERT_NE(dialog, nullptr);
    int firstRuns = 0;
    dialog->Setup(
        flowtext::Str("Buy?"), flowtext::Str("It costs 5"), flowtext::Str("Yes"), [&] { ++firstRuns; },
        flowtext::Str("No"), [] {});
    EXPECT_EQ("Buy?", Text(dialog->titleLabel));
    EXPECT_EQ("It costs 5", Text(dialog->messageLabel));
    EXPECT_EQ("Yes", Text(dialog->firstCaption));
    EXPECT_EQ("No", Text(dialog->secondCaption));
    EXPECT_FALSE(dialog->picture->get_gameObject()->get_activeSelf());
    // The click lists were filled once, at wake-up.
    EXPECT_EQ(1, Toolkit::HostLists::Count(dialog->firstButton->GetClickCallbacks()));
    dialog->firstButton->OnActivated();
    EXPECT_EQ(1, firstRuns);
    dialog->Setup(flowtext::Str("Again"), flowtext::Str(""), flowtext::Str("OK"), nullptr, nullptr, nullptr);
    EXPECT_EQ("", Text(dialog->messageLabel));
    EXPECT_FALSE(static_cast<bool>(dialog->firstAction));
    EXPECT_FALSE(static_cast<bool>(dialog->secondAction));
    EXPECT_FALSE(dialog->OnBackKey());

    // With a picture: shown, given the named texture (none for an unknown name), hidden again by Setup.
    dialog->SetupWithPicture(flowtext::Str("P"), flowtext::Str("M"), flowtext::Str("OK"), nullptr, nullptr, nullptr,
                             flowtext::Str("No Such Picture"));
    EXPECT_TRUE(dialog->picture->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(dialog->picture->get_enabled());
    EXPECT_EQ(nullptr, dialog->picture->GetMainTexture());
    dialog->Setup(flowtext::Str("T"), flowtext::Str("M"), flowtext::Str("OK"), nullptr, nullptr, nullptr);
    EXPECT_FALSE(dialog->picture->get_gameObject()->get_activeSelf());
}

TEST_F(DialogTest, APictureIsReleasedOnceWhenReplacedAndWhenTheDialogIsDestroyed)
{
    ASSERT_NE(AssetManager::Instance, nullptr);
    // A texture the asset cache knows, with users counted per load.
    ZorvaEngine::Texture2D* picture = ZorvaEngine::Texture2D::Create(4, 4);
    picture->set_name(flowtext::Str("Dialog Picture"));
    // One user of the test's own, so the cache keeps the texture while the dialog's loads come and go.
    AssetManager::Register(picture, nullptr, 1);
    MessageDialog* dialog = Make(m_Menu->NoticeDialogPrefab());
    ASSERT_NE(dialog, nullptr);
    dialog->SetupWithPicture(flowtext::Str("P"), nullptr, flowtext::Str("OK"), nullptr, nullptr, nullptr,
                             flowtext::Str("Dialog Picture"));
    ASSERT_EQ(picture, dialog->GetLoadedPicture());
    EXPECT_EQ(picture, dialog->picture->GetMainTexture());
    EXPECT_EQ(2, Users());
    // Replaced by the same picture: the earlier load is released first, so the dialog holds one use.
    dialog->SetupWithPicture(flowtext::Str("P"), nullptr, flowtext::Str("OK"), nullptr, nullptr, nullptr,
                             flowtext::Str("Dialog Picture"));
    EXPECT_EQ(2, Users());
    ZorvaEngine::Object::Destroy(dialog->get_gameObject());
    Frame();
    EXPECT_EQ(1, Users());
}
