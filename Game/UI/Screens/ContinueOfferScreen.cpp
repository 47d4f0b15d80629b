/*
 * Drives the continue offer from a coroutine. OnShow finds the slot and the item, writes the
 * price, zeroes the clock and starts a body that calls CountdownStep until it returns false, after
 * which OnCountdownEnded declines. Accept, decline, tap and the way to the shop are ignored until
 * CountdownStep sets armed, while the back key and the run-out go straight to Decline. The
 * countdown pointer names the running body, so StopCountdown has to come before a new one starts
 * or the screen moves on.
 */
#include "Game/UI/Screens/ContinueOfferScreen.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/CurrencyKind.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/HeldObject.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopText.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <string>

using flowtext::Str;
using screens::Present;

namespace
{
constexpr const char* kMissingSlotMessage = "ContinueOfferScreen: no continue slot or continue item";
constexpr const char* kMissingPlayerMessage = "ContinueOfferScreen: no player to end the run of";

// The coroutine body holds no timing of its own: each resume asks the owner for one step, so the
// clock stays in the screen's fields.
class ContinueCountdown : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(ContinueCountdown, GameEnumerator, "", "ContinueOfferScreen/<Countdown>c__Iterator0")
  public:
    ContinueOfferScreen* owner = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ContinueCountdown>& c)
    {
        c.Field<&ContinueCountdown::owner>("<>f__this", scripthost::kFieldPrivate);
    }

  protected:
    int32_t Step(int32_t) override
    {
        current = nullptr;
        // The body can be resumed after its screen is gone; it then finishes without calling back.
        if (!Present(owner))
            return kFinished;
        if (owner->CountdownStep())
            return 1;
        owner->OnCountdownEnded(this);
        return kFinished;
    }
};

// The clamp matters because a late frame overshoots the end: with 1 s of grace and 3 s of
// countdown, an elapsed time of 4.3 gives the fraction -0.1, which is drawn as 0.
float Lerp(float a, float b, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}

void SetAngle(ZorvaEngine::GameObject* object, float degrees)
{
    if (Present(object))
        object->get_transform()->set_localEulerAngles(ZorvaEngine::Vector3(0.0f, 0.0f, degrees));
}
} // namespace

// The fraction is the share of the countdown still left. At 0.5 the ring is half full, the hand
// stands at 180 degrees and the fast hand at 540, since it makes three turns to the other's one.
// At 1 both angles are whole turns and look like the 0 that OnShow sets, so the hands don't jump
// when the grace time ends.
void ContinueOfferScreen::Place(float fraction)
{
    if (Present(timerFill))
        timerFill->SetFillFraction(Lerp(0.0f, 1.0f, fraction));
    SetAngle(hand, Lerp(0.0f, 360.0f, fraction));
    SetAngle(fastHand, Lerp(0.0f, 1080.0f, fraction));
}

void ContinueOfferScreen::OnShow()
{
    MenuScreen::OnShow();
    if (Present(timerFill))
        timerFill->SetFillFraction(1.0f);
    SetAngle(hand, 0.0f);
    SetAngle(fastHand, 0.0f);
    ItemStore* store = ItemStore::Live();
    slot = store != nullptr ? store->FindGroup(std::string(GameConstants::kContinueGroupId)) : nullptr;
    offerItem = nullptr;
    // The first respawn item in the group wins; entries of other types fail the cast and are
    // passed over.
    for (int32_t i = 0; slot != nullptr && i < slot->Count() && offerItem == nullptr; ++i)
        offerItem = dynamic_cast<RespawnItem*>(slot->At(i));
    if (slot == nullptr || !Present(offerItem))
    {
        // Nothing to offer: the screen still counts down and ends the run, but leaves the slot alone.
        ZorvaEngine::Debug::LogWarning(Str(kMissingSlotMessage));
        // Both are cleared even if only one is missing, so OnAccept meets a single "nothing to
        // offer" state.
        slot = nullptr;
        offerItem = nullptr;
    }
    else
    {
        slot->Select(-1, false);
        // The refresh has to precede GetCost, as the label is built from that cost. OnAccept reads
        // the cost again but doesn't refresh it.
        offerItem->RefreshPrice();
        ItemCost* cost = offerItem->GetCost();
        const auto kind = static_cast<Tumblecrest::CurrencyKind>(cost->Kind);
        // The label key is chosen with the amount as well as the currency, so the wording can
        // differ by number. An amount of 5 gives "5", the separator and that label, and the whole
        // is then put into the translated price format.
        const std::string price = std::to_string(cost->Amount) + kPriceSeparator +
                                  LanguageManager::Text(Tumblecrest::CurrencyLabels::LabelKey(kind, cost->Amount));
        if (Present(priceLabel))
            priceLabel->SetText(Str(shoptext::Format(LanguageManager::Text(kPriceFormatKey), {price})));
    }
    taps = 0;
    // Starting from the present moment keeps the time before this showing out of the first step.
    // These values are set before StartCountdown because the steps read them.
    lastTime = ZorvaEngine::Time::get_realtimeSinceStartup();
    elapsed = 0.0f;
    StartCountdown();
}

// Replaces any running body, so at most one is tracked. On an inactive object it leaves no
// countdown at all.
void ContinueOfferScreen::StartCountdown()
{
    StopCountdown();
    // A coroutine cannot start on an object that is off.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    scripthost::ManagedObject* body = Countdown();
    // The new body is rooted while it is being started, and the pointer is stored before
    // StartCoroutine so that a body ending at once is still recognised by OnCountdownEnded.
    scripthost::RootScope keep(&body);
    countdown = static_cast<GameEnumerator*>(body);
    StartCoroutine(body);
}

// Can be called with nothing running, which GoToShop relies on when OnAccept has already stopped
// the countdown. The values of armed and elapsed are left as they are.
void ContinueOfferScreen::StopCountdown()
{
    // A finished body ends its coroutine at its next step.
    if (countdown != nullptr)
        countdown->Dispose();
    countdown = nullptr;
}

void ContinueOfferScreen::TraceExtraReferences(scripthost::Tracer& tracer)
{
    MenuScreen::TraceExtraReferences(tracer);
    // The countdown pointer isn't among the declared script fields, so it is marked here;
    // otherwise the collector would not learn of this reference.
    if (countdown != nullptr)
        tracer.Mark(countdown);
}

scripthost::ManagedObject* ContinueOfferScreen::Countdown()
{
    auto* body = scripthost::Heap::New<ContinueCountdown>(&scripthost::ClassOf<ContinueCountdown>());
    body->owner = this;
    return body;
}

// The limit is tested before time is added, so the step that crosses it still draws the empty ring
// and the following one returns false. With 1 s of grace and 3 s of countdown, an elapsed time of
// 2.5 gives 1 - 1.5 / 3 = 0.5.
bool ContinueOfferScreen::CountdownStep()
{
    if (elapsed >= graceTime + countdownTime)
        return false;
    const float now = ZorvaEngine::Time::get_realtimeSinceStartup();
    elapsed += now - lastTime;
    lastTime = now;
    if (elapsed >= graceTime)
    {
        armed = true;
        // A countdown time of zero would divide by zero, so it is drawn as already empty.
        Place(countdownTime > 0.0f ? 1.0f - (elapsed - graceTime) / countdownTime : 0.0f);
    }
    return true;
}

// Only the tracked body clears the pointer, so an older one that ends late can't make the screen
// forget its successor.
void ContinueOfferScreen::OnCountdownEnded(GameEnumerator* body)
{
    if (countdown == body)
        countdown = nullptr;
    Decline();
}

void ContinueOfferScreen::OnHide()
{
    MenuScreen::OnHide();
    // Disarming here gives the next showing its own grace time, as OnShow doesn't reset the flag.
    armed = false;
}

// Works during the grace time too, and returns true whatever Decline managed to do.
bool ContinueOfferScreen::OnBackKey()
{
    Decline();
    return true;
}

void ContinueOfferScreen::OnAccept()
{
    if (!armed)
        return;
    StopCountdown();
    if (slot == nullptr || !Present(offerItem))
    {
        ZorvaEngine::Debug::LogWarning(Str(kMissingSlotMessage));
        return;
    }
    ItemCost* cost = offerItem->GetCost();
    const int32_t kind = cost->Kind;
    const int32_t amount = cost->Amount;
    // Nothing has been selected or charged yet, so leaving for the shop costs nothing. A balance
    // equal to the price is enough.
    if (GameStateStore::GetCurrency(kind) < amount)
    {
        GoToShop();
        return;
    }
    slot->SelectItem(offerItem, false);
    GameStateStore::AddCurrency(kind, -amount);
    // ActiveCopy is read after SelectItem, because the callback belongs on the copy of the item
    // just selected.
    if (auto* copy = dynamic_cast<RespawnItem*>(slot->ActiveCopy); Present(copy))
    {
        // The item may be used long after this screen has closed, so the callback keeps a handle
        // and looks the screen up again instead of capturing this.
        auto held = screens::HoldObject(this);
        copy->Used.Add(
            [held]
            {
                if (auto* screen = screens::HeldObject<ContinueOfferScreen>(held); screen != nullptr && screen->slot)
                    screen->slot->Select(-1, false);
            });
    }
    // The save follows both the selection and the charge, so the stored profile has the reduced
    // balance.
    GameStateStore::SaveProfile();
    if (MenuManager* manager = MenuManager::Live())
        manager->Back();
    const int32_t rank = flowtext::IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
    AnalyticsService::Get()->LogEvent(kPurchaseEvent, rank, AnalyticsService::OptionalShort());
}

void ContinueOfferScreen::OnDecline()
{
    if (armed)
        Decline();
}

// Taps during the grace time aren't counted. After it the first tap only raises the count and the
// second declines.
void ContinueOfferScreen::OnTap()
{
    if (!armed)
        return;
    ++taps;
    if (taps >= 2)
        Decline();
}

// The common end of the back key, the decline control, the second tap and the run-out. It doesn't
// close the screen itself but leaves the rest to EndRun.
void ContinueOfferScreen::Decline()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    Player* player = Player::current;
    if (manager == nullptr || !flowtext::IsLive(player))
    {
        ZorvaEngine::Debug::LogWarning(Str(kMissingPlayerMessage));
        return;
    }
    manager->EndRun(player);
}

void ContinueOfferScreen::GoToShop()
{
    if (!armed)
        return;
    StopCountdown();
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr || !Present(purchaseOfferScreen))
        return;
    manager->Push(purchaseOfferScreen);
    // The list takes an array of slot ids; a single entry limits the request to the currency slot.
    auto* ids =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
    (*ids)[0] = Str(kShopSlotId);
    purchaseOfferScreen->PopulateList(ids, nullptr);
    if (Present(purchaseOfferScreen->hintLabel))
        purchaseOfferScreen->hintLabel->SetText(Str(LanguageManager::Text(kShopHintKey)));
}

void ContinueOfferScreen::DeclareScriptMembers(scripthost::ClassBuilder<ContinueOfferScreen>& c)
{
    using S = ContinueOfferScreen;
    // The slot and the item are kept out of serialization because each OnShow finds them anew.
    c.Field<&S::priceLabel>("priceLabel")
        .Field<&S::timerFill>("timerFill")
        .Field<&S::hand>("hand")
        .Field<&S::fastHand>("fastHand")
        .Field<&S::slot>("slot", scripthost::kFieldNotSerialized)
        .Field<&S::offerItem>("offerItem", scripthost::kFieldNotSerialized)
        .Field<&S::graceTime>("graceTime")
        .Field<&S::countdownTime>("countdownTime")
        .Field<&S::taps>("taps", scripthost::kFieldPrivate)
        .Field<&S::elapsed>("elapsed", scripthost::kFieldPrivate)
        .Field<&S::lastTime>("lastTime", scripthost::kFieldPrivate)
        .Field<&S::armed>("armed", scripthost::kFieldPrivate)
        .Field<&S::purchaseOfferScreen>("purchaseOfferScreen")
        .Method<&S::OnAccept>("OnAccept")
        .Method<&S::OnDecline>("OnDecline")
        .Method<&S::OnTap>("OnTap")
        .Method<&S::Countdown>("Countdown");
}

void DeclareContinueOfferScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    // The body's class is registered as well, since Countdown allocates it through its script
    // class.
    m.Class<ContinueCountdown>();
    m.Class<ContinueOfferScreen>();
}
