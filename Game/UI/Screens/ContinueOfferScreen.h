#pragma once
// ContinueOfferScreen: after the player's character is lost, offers to continue the run by buying the continue
// item, against a countdown on real time (the game is paused meanwhile): a draining ring and two turning
// hands. For the first second nothing is taken; then accepting pays and goes back to the run, and declining,
// the back key, a second tap on the screen or the end of the countdown end the run. When the balance falls
// short, accepting opens the purchase offer screen on the currency slot instead. Without its slot, its
// continue item or the player the screen logs once and leaves them alone. Main thread only.

#include "Game/UI/Screens/MenuScreen.h"

#include <cstdint>

class GameEnumerator;
class Item;
class ItemGroup;
class PurchaseOfferScreen;
class RespawnItem;

namespace Toolkit
{
class UISpriteWidget;
class UITextWidget;
} // namespace Toolkit

class ContinueOfferScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(ContinueOfferScreen, MenuScreen, "", "ContinueOfferScreen")
  public:
    static constexpr const char* kPriceFormatKey = "CONTINUE_PRICE";
    static constexpr const char* kPriceSeparator = " ";
    static constexpr const char* kShopHintKey = "CONTINUE_SHOP_HINT";
    static constexpr const char* kShopSlotId = "currency";
    static constexpr const char* kPurchaseEvent = "ContinuePurchased";

    // ---- Serialized, in order (after the base fields) ----
    Toolkit::UITextWidget* priceLabel = nullptr;
    Toolkit::UISpriteWidget* timerFill = nullptr;
    ZorvaEngine::GameObject* hand = nullptr;
    ZorvaEngine::GameObject* fastHand = nullptr;
    ItemGroup* slot = nullptr;
    RespawnItem* offerItem = nullptr;
    float graceTime = 1.0f;
    float countdownTime = 3.0f;
    int32_t taps = 0;
    float elapsed = 0.0f;
    float lastTime = 0.0f;
    bool armed = false;
    PurchaseOfferScreen* purchaseOfferScreen = nullptr;

    void OnShow() override;
    void OnHide() override;
    bool OnBackKey() override;

    void OnAccept();
    void OnDecline();
    void OnTap();
    void Decline();
    void GoToShop();
    // The countdown's body (a new one each call); StartCountdown runs it and StopCountdown ends it.
    scripthost::ManagedObject* Countdown();
    void StartCountdown();
    void StopCountdown();
    void OnCountdownEnded(GameEnumerator* body);
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    // One step of the countdown on real time; false once it has run out.
    bool CountdownStep();

    static void DeclareScriptMembers(scripthost::ClassBuilder<ContinueOfferScreen>& c);

  private:
    void Place(float fraction);
    GameEnumerator* countdown = nullptr;
};

void DeclareContinueOfferScreenScriptClasses(scripthost::ModuleBuilder& m);
