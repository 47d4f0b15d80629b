#pragma once
// The level's shop screens but the purchase offer (a shop screen too): on level 0, the shop.

#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"

#include <vector>

inline std::vector<ShopScreen*> LevelShops()
{
    std::vector<ShopScreen*> shops;
    for (ShopScreen* each : Toolkit::UIToolkitTools::CollectLoaded<ShopScreen>())
        if (dynamic_cast<PurchaseOfferScreen*>(each) == nullptr)
            shops.push_back(each);
    return shops;
}
