#pragma once
// StoreKitBinding: the script side of the store kit plugin, as far as the game uses it: the store's page of a
// product shown inside the application, so the player stays in the game. The native side is the shell's
// registered entry point "_storeKitDisplayStoreWithProductId" (a UTF-8 product id).

#include <string>

class StoreKitBinding
{
  public:
    // The entry point's registered name.
    static constexpr const char* kDisplayStoreEntryPoint = "_storeKitDisplayStoreWithProductId";

    // Shows the store's product page of the id (an application identifier of the store); on the device
    // platform only.
    static void DisplayStoreWithProductId(const std::string& productId);
};
