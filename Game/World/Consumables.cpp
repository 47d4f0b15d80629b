/*
 * Implements the items a player can use up, with Consumable::Use as the common path: CanUse
 * decides, the stored quantity drops by one, the subclass's Apply takes effect, handlers are told
 * and the store is saved. Quantities and prize weights live in GameStateStore under keys built
 * from game object names. The multiplier and the magnet work through a live copy of themselves,
 * whose lifecycle callbacks start and end the effect while the original stays passive. A mystery
 * container instead draws a weighted prize and hands it over as a purchase.
 */
#include "Game/World/Consumables.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/StuntLink.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemStore.h"
#include "Game/World/Pickups.h"
#include "Game/World/PrizeItems.h"
#include "Game/World/WorldConstants.h"
#include "Game/World/WorldObjectSupport.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

using flowtext::IsLive;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

namespace
{
// Turns a destroyed player into null, so callers need only one null check before using the result.
Player* CurrentPlayer()
{
    return IsLive(Player::current) ? Player::current : nullptr;
}

// The containers whose availability is being worked out, so a container listed (directly or not) among its
// own prizes counts as having nothing to offer instead of recursing without end.
std::vector<MysteryContainer*>& ContainersUnderTest()
{
    static std::vector<MysteryContainer*> containers;
    return containers;
}
} // namespace

// ---- Consumable ---------------------------------------------------------------------------------------------

std::string Consumable::QuantityKey()
{
    // The object's name is the storage key: renaming the object detaches it from its saved
    // quantity, and two consumables with the same name share one count.
    return flowtext::Utf8(get_gameObject()->get_name());
}

int32_t Consumable::GetQuantity()
{
    return GameStateStore::GetInt(QuantityKey());
}

void Consumable::SetQuantity(int32_t quantity)
{
    // With clampAtZero set, a quantity of -1 is stored as 0; without it the negative number is
    // stored as it is.
    GameStateStore::SetInt(QuantityKey(), clampAtZero && quantity < 0 ? 0 : quantity);
}

// A refused use changes nothing and returns null, but null does not prove refusal, since several
// Apply overrides return null after taking effect. The quantity and useCount are updated before
// Apply runs, so Apply and the handlers already see the new values. Saving comes last so that
// whatever Apply wrote to the store, such as new prize weights, is saved with the quantity.
Consumable* Consumable::Use()
{
    if (!CanUse())
        return nullptr;
    SetQuantity(GetQuantity() - 1);
    ++useCount;
    Consumable* result = Apply();
    if (used.HasHandlers())
        used.Raise();
    GameStateStore::SaveAll();
    return result;
}

float Consumable::GetReadiness()
{
    return CanUse() ? 1.0f : 0.0f;
}

// Logs the uses since the last report as one event, and nothing when there were none. Resetting
// the count also has an effect on play: the multiplier and item consumables refuse a second use
// until useCount is back at zero.
void Consumable::ReportUses()
{
    if (useCount > 0)
    {
        const int32_t rank = IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
        AnalyticsService::Get()->LogEvent(WorldConstants::kConsumableUsedEvent, useCount, static_cast<char16_t>(rank),
                                          WorldConstants::kConsumableAnalyticsLabel, QuantityKey().c_str());
    }
    useCount = 0;
}

// The flag is up only while Instantiate runs, so the clone's Awake can tell that it is a live copy
// and not an ordinary instance. The destructor lowers it on every way out, exceptions included; a
// flag left up would mark unrelated instances later. The result is null if the clone is not a T.
template <class T> T* Consumable::MakeLiveCopy()
{
    struct Marking
    {
        Marking() { s_MakingLiveCopy = true; }
        ~Marking() { s_MakingLiveCopy = false; }
    } marking;
    return dynamic_cast<T*>(ZorvaEngine::Object::Instantiate(this));
}

void Consumable::DeclareScriptMembers(scripthost::ClassBuilder<Consumable>& c)
{
    c.Field<&Consumable::useCount>("useCount", scripthost::kFieldPrivate)
        .Field<&Consumable::clampAtZero>("clampAtZero")
        .Method<&Consumable::ReportUses>("ReportUses")
        .Method<&Consumable::GetReadiness>("GetReadiness")
        .Method<&Consumable::GetQuantity>("GetQuantity")
        .Method<&Consumable::SetQuantity>("SetQuantity")
        .Method<&Consumable::Use>("Use")
        .Method<&Consumable::ResetUseCount>("ResetUseCount");
}

// ---- PowerBoostConsumable -----------------------------------------------------------------------------------

bool PowerBoostConsumable::CanUse()
{
    Player* player = CurrentPlayer();
    // A boost that would not raise the level is refused before anything is spent: with targetLevel
    // 2, a player at level 2 or above cannot use it.
    if (player == nullptr || GetQuantity() <= 0 || player->GetPowerLevel() >= targetLevel ||
        !player->CanReachPowerLevel(targetLevel))
        return false;
    const std::string form = flowtext::Utf8(player->GetFormKey());
    // Forms are compared by key text and not by pointer, so a listed form matches any player
    // object with the same key.
    for (int32_t i = 0; excludedForms != nullptr && i < excludedForms->GetLength(); ++i)
        if (Player* excluded = (*excludedForms)[i]; IsLive(excluded) && flowtext::Utf8(excluded->GetFormKey()) == form)
            return false;
    return true;
}

Consumable* PowerBoostConsumable::Apply()
{
    if (Player* player = CurrentPlayer())
        player->RaisePowerUp(targetLevel);
    return nullptr;
}

void PowerBoostConsumable::DeclareScriptMembers(scripthost::ClassBuilder<PowerBoostConsumable>& c)
{
    c.Field<&PowerBoostConsumable::excludedForms>("excludedForms")
        .Field<&PowerBoostConsumable::targetLevel>("targetLevel");
}

// ---- FormSwapConsumable -------------------------------------------------------------------------------------

bool FormSwapConsumable::CanUse()
{
    Player* player = CurrentPlayer();
    return player != nullptr && GetQuantity() > 0 && player->GetPowerLevel() != 4 &&
           !worldobjects::ListsText(excludedFormKeys, flowtext::Utf8(player->GetFormKey()));
}

// Euler angles run from 0 to 360, so values above 180 stand for negative tilts and are held
// against 360 + minTilt. With minTilt -30 and maxTilt 30, 300 becomes 330, 340 stays and 50
// becomes 30.
float FormSwapConsumable::ClampTilt(float degrees) const
{
    return degrees > 180.0f ? std::max(degrees, 360.0f + minTilt) : std::min(degrees, maxTilt);
}

Consumable* FormSwapConsumable::Apply()
{
    Player* player = CurrentPlayer();
    if (player == nullptr)
        return nullptr;
    ZorvaEngine::Transform* transform = player->get_transform();
    Vector3 angles = transform->get_eulerAngles();
    angles.z = ClampTilt(angles.z);
    const Quaternion rotation = Quaternion::Euler(angles);
    Vector3 launch(0.0f, 0.0f, 0.0f);
    if (minSpeed > 0.0f)
    {
        CircleCollider* motor = player->GetMotor();
        const Vector3 velocity = IsLive(motor) ? motor->velocity : Vector3(0.0f, 0.0f, 0.0f);
        // Measures the player's speed along the clamped facing direction; the launch adds only
        // what is missing up to minSpeed. With minSpeed 10, a speed of 6 gives 4, a speed of -2
        // gives 12 and a speed of 10 or more gives none. A player without a live motor counts as
        // standing still.
        const float along = Vector3::Dot(rotation * Vector3(1.0f, 0.0f, 0.0f), velocity);
        if (along < minSpeed)
            launch = Vector3(minSpeed - along, 0.0f, 0.0f);
    }
    player->ChangeForm(formPrefab, transform->get_position(), rotation, grantPower, launch, nullptr, false, true);
    return nullptr;
}

void FormSwapConsumable::DeclareScriptMembers(scripthost::ClassBuilder<FormSwapConsumable>& c)
{
    using T = FormSwapConsumable;
    c.Field<&T::formPrefab>("formPrefab")
        .Field<&T::excludedFormKeys>("excludedFormKeys")
        .Field<&T::minSpeed>("minSpeed")
        .Field<&T::grantPower>("grantPower")
        .Field<&T::minTilt>("minTilt")
        .Field<&T::maxTilt>("maxTilt");
}

// ---- MultiplierConsumable -----------------------------------------------------------------------------------

bool MultiplierConsumable::CanUse()
{
    return GetQuantity() > 0 && useCount <= 0;
}

Consumable* MultiplierConsumable::Apply()
{
    // The copy is remembered because ReportUses has to destroy it to end the effect.
    copy = MakeLiveCopy<MultiplierConsumable>();
    return copy;
}

// Only a live copy adds to the multiplier. m_Applied pairs each addition with one removal in
// OnDisable, so amount must stay the same while it is set, or the step taken back would differ
// from the one added.
void MultiplierConsumable::OnEnable()
{
    if (!IsLiveCopy() || m_Applied)
        return;
    m_Applied = true;
    StuntLink::AddMultiplierStep(amount);
}

void MultiplierConsumable::OnDisable()
{
    if (!m_Applied)
        return;
    m_Applied = false;
    StuntLink::AddMultiplierStep(-amount);
}

void MultiplierConsumable::ReportUses()
{
    Consumable::ReportUses();
    // Destroying the copy triggers its OnDisable, which takes the multiplier step back; nothing is
    // subtracted here, as that would count it twice.
    if (IsLive(copy))
        ZorvaEngine::Object::Destroy(copy->get_gameObject());
    copy = nullptr;
}

void MultiplierConsumable::DeclareScriptMembers(scripthost::ClassBuilder<MultiplierConsumable>& c)
{
    c.Field<&MultiplierConsumable::copy>("copy", scripthost::kFieldPrivate)
        .Field<&MultiplierConsumable::amount>("amount")
        .Method<&MultiplierConsumable::Awake>("Awake")
        .Method<&MultiplierConsumable::OnEnable>("OnEnable")
        .Method<&MultiplierConsumable::OnDisable>("OnDisable");
}

// ---- MysteryItem --------------------------------------------------------------------------------------------

std::string MysteryItem::WeightKey(const std::string& containerName)
{
    // Both names go into the key, so an item listed in two containers has a separate weight in
    // each.
    return containerName + WorldConstants::kMysteryWeightSeparator + flowtext::Utf8(get_gameObject()->get_name()) +
           WorldConstants::kMysteryWeightSuffix;
}

int32_t MysteryItem::GetWeight(const std::string& containerName)
{
    return GameStateStore::GetIntOrDefault(WeightKey(containerName), baseWeight);
}

void MysteryItem::SetWeight(const std::string& containerName, int32_t weight)
{
    GameStateStore::SetInt(WeightKey(containerName), weight);
}

// Checks a reward that is itself a container by asking whether that container has something to
// offer. If container A holds only an item that awards A, the first check puts A on the stack, the
// nested check finds it there and returns false, and so A has nothing to offer and the item is
// left out.
bool MysteryItem::IsAvailable()
{
    if (MysteryContainer* inner = PrizeGroupOf(reward))
    {
        std::vector<MysteryContainer*>& underTest = ContainersUnderTest();
        if (std::find(underTest.begin(), underTest.end(), inner) != underTest.end())
            return false;
        // Push and pop must stay paired around the nested call. The list holds only the containers
        // on the current path, so one reached again through a sibling item is tested normally and
        // not mistaken for a cycle.
        underTest.push_back(inner);
        const bool offers = !inner->GetAvailableItems().empty();
        underTest.pop_back();
        if (!offers)
            return false;
    }
    if (IsLive(costItem))
    {
        if (costItem->IsOwned())
            return false;
        const ItemCost* cost = costItem->GetCost();
        return cost->Amount > GameStateStore::GetCurrency(cost->Kind);
    }
    return true;
}

void MysteryItem::DeclareScriptMembers(scripthost::ClassBuilder<MysteryItem>& c)
{
    c.Field<&MysteryItem::reward>("reward")
        .Field<&MysteryItem::costItem>("costItem")
        .Field<&MysteryItem::tier>("tier")
        .Field<&MysteryItem::baseWeight>("baseWeight")
        .Field<&MysteryItem::weightIncrement>("weightIncrement")
        .Method<&MysteryItem::IsAvailable>("IsAvailable");
}

// ---- MysteryContainer ---------------------------------------------------------------------------------------

std::string MysteryContainer::ContainerName()
{
    return flowtext::Utf8(get_gameObject()->get_name());
}

std::vector<MysteryItem*> MysteryContainer::GetAvailableItems()
{
    std::vector<MysteryItem*> available;
    for (int32_t i = 0; items != nullptr && i < items->GetLength(); ++i)
        if (MysteryItem* item = (*items)[i]; IsLive(item) && item->IsAvailable())
            available.push_back(item);
    return available;
}

// Sums the weights of the items available right now, counting a negative weight as zero; the
// result changes with the draws and with the player's state.
int32_t MysteryContainer::TotalWeight()
{
    const std::string name = ContainerName();
    int32_t total = 0;
    for (MysteryItem* item : GetAvailableItems())
        total += std::max(0, item->GetWeight(name));
    return total;
}

// Picks an item with a chance proportional to its weight, then adjusts the weights so that items
// passed over grow likelier. With weights 5, 3 and 2 the total is 10; r = 6 is not below 5 but is
// below 8, so the second item wins. It falls back to its baseWeight while the first and third each
// gain their weightIncrement. With no items available the result is null.
MysteryItem* MysteryContainer::Draw()
{
    const std::string name = ContainerName();
    const std::vector<MysteryItem*> available = GetAvailableItems();
    int32_t total = 0;
    for (MysteryItem* item : available)
        total += std::max(0, item->GetWeight(name));
    const int32_t r = ZorvaEngine::Random::Range(0, total);
    int32_t acc = 0;
    MysteryItem* chosen = nullptr;
    for (MysteryItem* item : available)
    {
        const int32_t w = item->GetWeight(name);
        acc += w;
        // The null test lets only the first match win; the loop still runs on, because the items
        // after the winner need their increment too.
        if (chosen == nullptr && r < acc)
        {
            chosen = item;
            item->SetWeight(name, item->baseWeight);
        }
        else
            item->SetWeight(name, w + item->weightIncrement);
    }
    return chosen;
}

// Draw has already changed the weights by the time the reward is checked, so a draw whose reward
// is gone still counts as one. Handlers of prizeAwarded run after the price refresh but before
// OnPurchased, so they see the state from before the prize is granted. Open does not save; when it
// is reached through Use, the save there covers it.
void MysteryContainer::Open()
{
    MysteryItem* prize = Draw();
    if (prize == nullptr || !IsLive(prize->reward))
    {
        // Nothing to prepare or award: the container is used up without a prize.
        ZorvaEngine::Debug::LogWarning(WorldConstants::kMysteryNoPrizeLog + ContainerName());
        return;
    }
    prize->reward->RefreshPrice();
    if (prizeAwarded.HasHandlers())
        prizeAwarded.Raise(this, prize);
    prize->reward->OnPurchased();
}

Consumable* MysteryContainer::Apply()
{
    Open();
    return nullptr;
}

void MysteryContainer::DeclareScriptMembers(scripthost::ClassBuilder<MysteryContainer>& c)
{
    c.Field<&MysteryContainer::items>("items")
        .Method<&MysteryContainer::TotalWeight>("TotalWeight")
        .Method<&MysteryContainer::Draw>("Draw")
        .Method<&MysteryContainer::Open>("Open");
}

// ---- MagnetConsumable ---------------------------------------------------------------------------------------

MagnetConsumable* MagnetConsumable::active = nullptr;

MagnetConsumable* MagnetConsumable::Live()
{
    return IsLive(active) ? active : nullptr;
}

bool MagnetConsumable::CanUse()
{
    // One magnet runs at a time: the live copy sets active in Awake and clears it in OnDestroy.
    return Live() == nullptr;
}

Consumable* MagnetConsumable::Apply()
{
    return MakeLiveCopy<MagnetConsumable>();
}

float MagnetConsumable::GetReadiness()
{
    MagnetConsumable* running = Live();
    if (running == nullptr)
        return 1.0f;
    // A running magnet without a duration ends on its first frame.
    if (!(running->duration > 0.0f))
        return 1.0f;
    // The elapsed share of the running magnet's time: 4 s into a duration of 10 s gives 0.4.
    return (ZorvaEngine::Time::get_realtimeSinceStartup() - running->startTime) / running->duration;
}

void MagnetConsumable::Attract(Collectable* collectable)
{
    // Keeps the list free of duplicates, so a collectable that enters the trigger again is not
    // steered twice per frame.
    if (IsLive(collectable) && std::find(attracted.begin(), attracted.end(), collectable) == attracted.end())
        attracted.push_back(collectable);
}

void MagnetConsumable::Release(Collectable* collectable)
{
    attracted.erase(std::remove(attracted.begin(), attracted.end(), collectable), attracted.end());
}

// Sets the bodies' velocity to zero as well as forgetting them; otherwise they would keep the last
// speed the magnet gave them.
void MagnetConsumable::ReleaseAll()
{
    for (Collectable* collectable : attracted)
        if (IsLive(collectable))
            if (auto* body = collectable->get_gameObject()->GetComponent<ZorvaEngine::Rigidbody2D>(); IsLive(body))
                body->set_velocity(ZorvaEngine::Vector2(0.0f, 0.0f));
    attracted.clear();
}

void MagnetConsumable::Awake()
{
    MarkIfLiveCopy();
    if (!IsLiveCopy())
        return;
    active = this;
    // Real time is used for both ends, so pausing or slowing the game clock does not lengthen the
    // magnet's life.
    startTime = ZorvaEngine::Time::get_realtimeSinceStartup();
    endTime = startTime + duration;
}

void MagnetConsumable::Update()
{
    if (!IsLiveCopy())
        return;
    if (Player* player = CurrentPlayer())
    {
        const Vector3 target = player->get_transform()->get_position();
        // The magnet moves along with the player, so its trigger keeps picking up collectables
        // around the player's current position.
        get_transform()->set_position(target);
        CircleCollider* motor = player->GetMotor();
        const Vector3 velocity = IsLive(motor) ? motor->velocity : Vector3(0.0f, 0.0f, 0.0f);
        // Loops over a copy, so a call to Attract or Release during the loop cannot invalidate the
        // iteration.
        for (Collectable* collectable : std::vector<Collectable*>(attracted))
        {
            if (!IsLive(collectable))
                continue;
            const Vector3 d = target - collectable->get_transform()->get_position();
            const float dist = d.get_magnitude();
            // A collectable exactly at the target has no direction, and dividing by its distance
            // would give invalid numbers.
            if (!(dist > 0.0f))
                continue;
            const Vector3 dir = d / dist;
            // Adds the player's speed away from the collectable to the pull, so a fast player
            // cannot outrun it. With pullSpeed 12, a player moving away at 8 gives 20; one moving
            // towards it has a negative dot product, which counts as 0 and leaves 12.
            const float speed = std::max(0.0f, Vector3::Dot(dir, velocity)) + pullSpeed;
            if (auto* body = collectable->get_gameObject()->GetComponent<ZorvaEngine::Rigidbody2D>(); IsLive(body))
                body->set_velocity(ZorvaEngine::Vector2(dir.x * speed, dir.y * speed));
        }
        if (IsLive(follower))
            follower->set_position(target);
    }
    else
        ReleaseAll();
    if (ZorvaEngine::Time::get_realtimeSinceStartup() >= endTime)
        ZorvaEngine::Object::Destroy(get_gameObject());
}

void MagnetConsumable::OnTriggerEnter2D(ZorvaEngine::Collider2D* other)
{
    if (!IsLiveCopy() || !IsLive(other))
        return;
    auto* collectable = other->get_gameObject()->GetComponent<Collectable>();
    if (IsLive(collectable) && collectable->attractable)
        Attract(collectable);
}

// Runs the ending for live copies only, so destroying an original plays no sound and releases
// nothing. The comparison with this leaves active alone if it already points to another magnet.
void MagnetConsumable::OnDestroy()
{
    if (!IsLiveCopy())
        return;
    ReleaseAll();
    if (SoundManager* manager = SoundManager::Live())
        manager->Play(endSound);
    if (active == this)
        active = nullptr;
}

// attracted is a plain vector and not a declared script field, so its entries are marked here by
// hand; a new container of script objects needs the same.
void MagnetConsumable::TraceExtraReferences(scripthost::Tracer& tracer)
{
    Consumable::TraceExtraReferences(tracer);
    for (Collectable* collectable : attracted)
        tracer.Mark(collectable);
}

void MagnetConsumable::DeclareScriptMembers(scripthost::ClassBuilder<MagnetConsumable>& c)
{
    using T = MagnetConsumable;
    c.Field<&T::active>("active", scripthost::kFieldPrivate)
        .Field<&T::endSound>("endSound")
        .Field<&T::follower>("follower")
        .Field<&T::duration>("duration")
        .Field<&T::pullSpeed>("pullSpeed")
        .Field<&T::endTime>("endTime", scripthost::kFieldPrivate)
        .Field<&T::startTime>("startTime", scripthost::kFieldPrivate)
        .Method<&T::Attract>("Attract")
        .Method<&T::Release>("Release")
        .Method<&T::ReleaseAll>("ReleaseAll")
        .Method<&T::Awake>("Awake")
        .Method<&T::Update>("Update")
        .Method<&T::OnTriggerEnter2D>("OnTriggerEnter2D")
        .Method<&T::OnDestroy>("OnDestroy");
}

// ---- ItemConsumable -----------------------------------------------------------------------------------------

bool ItemConsumable::CanUse()
{
    return GetQuantity() > 0 && useCount <= 0;
}

Consumable* ItemConsumable::Apply()
{
    if (!IsLive(itemPrefab))
        return nullptr;
    auto* clone = dynamic_cast<ZorvaEngine::Component*>(ZorvaEngine::Object::Instantiate(itemPrefab));
    if (!IsLive(clone))
        return nullptr;
    // Gives the clone the prefab's exact name, since names double as storage keys in this code.
    clone->get_gameObject()->set_name(itemPrefab->get_gameObject()->get_name());
    if (ItemStore* store = ItemStore::Live())
        clone->get_transform()->set_parent(store->get_transform());
    // Null even on success: the effect lives in the new item, not in a live copy of this
    // consumable.
    return nullptr;
}

// The base call comes first, so useCount is already zero when the selected item refreshes its
// price. Without a store or a live selection only the base report happens.
void ItemConsumable::ReportUses()
{
    Consumable::ReportUses();
    ItemStore* store = ItemStore::Live();
    if (Item* item = store != nullptr ? store->SelectedOf(WorldConstants::kItemActivatorRefreshId) : nullptr;
        IsLive(item))
        item->RefreshPrice();
}

void ItemConsumable::DeclareScriptMembers(scripthost::ClassBuilder<ItemConsumable>& c)
{
    c.Field<&ItemConsumable::itemPrefab>("itemPrefab");
}

// Declares the enum and the base class ahead of the classes that build on them; a new consumable
// belongs after Consumable.
void DeclareConsumableScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<PrizeTier>("", "PrizeTier", scripthost::GetEnumClass());
    m.Class<Consumable>();
    m.Class<PowerBoostConsumable>();
    m.Class<FormSwapConsumable>();
    m.Class<MultiplierConsumable>();
    m.Class<MysteryItem>();
    m.Class<MysteryContainer>();
    m.Class<MagnetConsumable>();
    m.Class<ItemConsumable>();
}
