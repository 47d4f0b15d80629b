// The hint screen of level 0 as built (the leaderboard screen with its tab hint), through the real player
// loop: its first show hands the screen's colour to the hint material and hides the hint two seconds of game
// time later; a later show runs nothing of it.

#include "Game/UI/Screens/HintScreen.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;

class HintScreenTest : public ScreenTest::Started
{
  protected:
    HintScreen* Screen()
    {
        // Hidden screens are inactive, which the scene's find skips.
        scripthost::ManagedArray* all = api::Resources::FindObjectsOfTypeAll(api::TypeOf<HintScreen>());
        for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
            if (auto* screen = dynamic_cast<HintScreen*>(all->At<scripthost::ManagedObject*>(i));
                screen != nullptr && flowtext::Utf8(screen->get_gameObject()->get_name()) == "Leaderboard Screen")
                return screen;
        return nullptr;
    }
    // Pushes the screen and lets the change finish.
    void Show(HintScreen* screen)
    {
        ASSERT_TRUE(m_Menu->Push(screen));
        Frame();
    }
    void Leave()
    {
        RunFor(1.0);
        ASSERT_TRUE(m_Menu->Back());
        RunFor(1.0);
    }
    static bool SameColor(api::Color a, api::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
    // The material's main colour as stored (the null device compiles no shader, so the material keeps no
    // property sheet to read back from).
    static api::Color MainColor(api::Material* material)
    {
        const auto& colors = ScriptingObjectToObject<::Material>(material)->GetSavedProperties().m_Colors;
        const auto found = colors.find(Lumaquill::FastPropertyName::Make("_Color"));
        if (found == colors.end())
            return api::Color(0.0f, 0.0f, 0.0f, 0.0f);
        return api::Color(found->second.r, found->second.g, found->second.b, found->second.a);
    }
};

TEST_F(HintScreenTest, TheFirstShowHandsItsColourToTheHintMaterialAndHidesTheHintTwoSecondsLater)
{
    HintScreen* screen = Screen();
    ASSERT_NE(screen, nullptr) << "the leaderboard screen is level 0's hint screen";
    ASSERT_NE(screen->hintElement, nullptr);
    ASSERT_NE(screen->hintMaterial, nullptr);
    const api::Color before = MainColor(screen->hintMaterial);
    ASSERT_FALSE(SameColor(before, screen->screenColor)) << "the built colours differ, so the change shows";

    Show(screen);
    RunFor(1.8);
    EXPECT_TRUE(screen->hintElement->get_activeSelf()) << "still within the two seconds";
    EXPECT_TRUE(SameColor(MainColor(screen->hintMaterial), before));
    RunFor(0.3);
    EXPECT_FALSE(screen->hintElement->get_activeSelf());
    const api::Color after = MainColor(screen->hintMaterial);
    EXPECT_TRUE(SameColor(after, screen->screenColor)) << after.r << " " << after.g << " " << after.b << " " << after.a;

    // A later show: the hint was the first show's only.
    Leave();
    screen->hintMaterial->set_color(before);
    ASSERT_TRUE(SameColor(MainColor(screen->hintMaterial), before));
    screen->hintElement->SetActive(true);
    Show(screen);
    RunFor(3.0);
    EXPECT_TRUE(screen->hintElement->get_activeSelf());
    EXPECT_TRUE(SameColor(MainColor(screen->hintMaterial), before));
}
} // namespace
