#pragma once
// The level's shop screens but the purchase offer (a shop screen too): on level 0, the shop. The fixture of the
// tests on the shop and on the screens that lead to it: a game run from the main menu with the level's one
// shop; buttons pressed as the toolkit's input presses them, and the back key.

#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <vector>

inline std::vector<ShopScreen*> LevelShops()
{
    std::vector<ShopScreen*> shops;
    for (ShopScreen* each : Toolkit::UIToolkitTools::CollectLoaded<ShopScreen>())
        if (dynamic_cast<PurchaseOfferScreen*>(each) == nullptr)
            shops.push_back(each);
    return shops;
}

// The component's object is activated, as the toolkit's input does when its button is pressed.
inline void PressActivated(ZorvaEngine::Component* component)
{
    component->get_gameObject()->SendMessage(flowtext::Str("OnActivated"), nullptr, ZorvaEngine::DontRequireReceiver);
}

class LevelShopTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::vector<ShopScreen*> shops = LevelShops();
        ASSERT_EQ(1u, shops.size());
        m_Shop = shops.front();
    }

    // The back key (Escape) goes down in the next frame, and up again in the one after.
    void PressBackKey()
    {
        GetInputManager().SetKeyState(27, true);
        Frame();
        GetInputManager().SetKeyState(27, false);
        Frame();
    }

    ShopScreen* m_Shop = nullptr;
};
