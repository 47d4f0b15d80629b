// The consumables in the player loop: the stored quantity and the order of a use, the power boost, the form
// swap's tilt, the multiplier booster's live copy, the magnet's pull, the mystery container's draws and its
// prize, the item activator, and the run's report.

#include "Game/Player/PlayerSkier.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/World/Consumables.h"
#include "Game/World/Pickups.h"
#include "Game/World/PrizeItems.h"
#include "Game/World/SkierLauncher.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Tests/Game/Flow/RecordingAnalytics.h"
#include "Tests/Game/World/Objects/WorldObjectTestSupport.h"

#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace
{
// Fixture shared by the consumable tests. Each test starts on a fresh local profile, so
// quantities, prize weights and ownership begin with nothing stored, and reports to the analytics
// can be read back as text from StandInCallLog.
class ConsumableTest : public WorldObjectTest
{
  protected:
    void SetUp() override
    {
        WorldObjectTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here before the set-up goes on.
        if (HasFatalFailure())
            return;
        // Set before a test makes its first consumable, because quantities, weights and ownership
        // are read from and written to this profile.
        GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("ConsumableTest"));
        RecordingAnalyticsSink::Install();
    }
    // A consumable on an item object of its own (its name is the store key), configured before it wakes.
    template <class T> T* NewConsumable(const char* name, const std::function<void(T&)>& configure = {})
    {
        // Far from where the tests put riders and pickups, so a collider on the item object
        // itself, such as the magnet's circle of radius 10, finds nothing there.
        return Make<T>(name, Vector3(-6000.0f, 0.0f, 0.0f), configure);
    }
    ProbeForm* PlaceFlameRider(Vector3 at)
    {
        return PlacePlayer("Rider", at, PlayerType::Main, [&](ProbeForm& p) { p.powerUpPrefab = FlamePrefab(); });
    }
    // A prize: a plain item of the item family (owned once bought, priced by the base rule).
    static Item* NewPrize(const char* name) { return NewBehaviour<Item>(name); }
    // The reward may be a plain item or one that leads to another container. The base weight holds
    // until a weight is stored, and a draw that misses this prize adds the increment. costItem
    // stays unset, and a prize without one is on offer even when its reward is already owned.
    static MysteryItem* NewMysteryItem(const char* name, Item* reward, int32_t base, int32_t increment)
    {
        auto* item = NewBehaviour<MysteryItem>(name);
        item->reward = reward;
        item->baseWeight = base;
        item->weightIncrement = increment;
        return item;
    }
};
} // namespace

// Fixes the order inside one use: quantity down, use counted, effect applied, listeners called,
// profile saved. A listener may therefore rely on the new state, and whatever it changes in the
// profile is part of the same save.
TEST_F(ConsumableTest, UseLowersTheQuantityCountsAppliesCallsUsedAndThenSaves)
{
    ProbeForm* rider = PlaceFlameRider(OnGround(0.0f));
    auto* boost = NewConsumable<PowerBoostConsumable>("Power Boost");
    EXPECT_EQ(4, boost->targetLevel);
    // A refused use and a successful boost both return null, so the result alone does not tell
    // them apart; further down the listener's counter does.
    EXPECT_EQ(nullptr, boost->Use()) << "nothing stored: not usable";
    boost->SetQuantity(2);
    ASSERT_EQ(2, GameStateStore::GetInt("Power Boost")) << "kept under the object's name";
    // Three raises of one step bring the rider to level 3, one below the boost's target, so the
    // boost still has something to give.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(rider->RaisePowerUp(1));
    ASSERT_EQ(3, rider->GetPowerLevel());
    ASSERT_TRUE(boost->CanUse()) << "level 3, the target 4 is reachable";
    EXPECT_FLOAT_EQ(1.0f, boost->GetReadiness());

    // The checks in the listener count only if it runs, so the counter is compared with 1 after
    // the use.
    int calls = 0;
    boost->GetUsed().Add(
        [&]
        {
            ++calls;
            EXPECT_EQ(1, boost->GetQuantity()) << "lowered first";
            EXPECT_EQ(1, boost->useCount) << "and counted";
            EXPECT_EQ(4, rider->GetPowerLevel()) << "applied before the listeners";
            EXPECT_TRUE(GameStateStore::LocalProfile()->HasPendingChanges()) << "not saved yet";
        });
    EXPECT_EQ(nullptr, boost->Use()) << "the boost leaves no live copy";
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(GameStateStore::LocalProfile()->HasPendingChanges()) << "saved after the listeners";
    // One of the two boosts is still stored (2 - 1 = 1), so it is the level, already at the
    // target, that refuses the use.
    EXPECT_FALSE(boost->CanUse()) << "at level 4 the boost is not usable";
    EXPECT_FLOAT_EQ(0.0f, boost->GetReadiness());

    // Clamped at zero unless told otherwise.
    boost->SetQuantity(-3);
    EXPECT_EQ(0, boost->GetQuantity());
    // With the clamp off the same call keeps -3, so a negative quantity is a legal stored value
    // for such a consumable.
    boost->clampAtZero = false;
    boost->SetQuantity(-3);
    EXPECT_EQ(-3, boost->GetQuantity());
}

TEST_F(ConsumableTest, APowerBoostRefusesAnExcludedFormAndNoPlayer)
{
    auto* boost = NewConsumable<PowerBoostConsumable>("Power Boost");
    // Plenty in stock, so neither refusal below can come from the quantity.
    boost->SetQuantity(5);
    EXPECT_FALSE(boost->CanUse()) << "no current player";
    ProbeForm* rider = PlaceFlameRider(OnGround(0.0f));
    ASSERT_TRUE(boost->CanUse());
    // The list holds players, and the current form is matched by its text. The rider itself is
    // entered, so nothing but the exclusion changes between the two CanUse checks.
    boost->excludedForms = ArrayOf<Player>({rider});
    EXPECT_FALSE(boost->CanUse()) << "its form's text is excluded";
}

TEST_F(ConsumableTest, AFormSwapClampsTheTiltAndLaunchesTheNewFormUpToItsMinimumSpeed)
{
    auto* swap = NewConsumable<FormSwapConsumable>("Snowboard Swap");
    // Angles run from 0 to 360. Up to 60 and from 300 on they pass unchanged; the arc between them
    // goes to one of the two limits, split at 180, which itself still falls to 60. So 90 gives 60,
    // while 181 and 250 give 300.
    const std::pair<float, float> tilts[] = {{90.0f, 60.0f},   {250.0f, 300.0f}, {10.0f, 10.0f},
                                             {350.0f, 350.0f}, {180.0f, 60.0f},  {181.0f, 300.0f}};
    for (const auto& [tilt, expected] : tilts)
        EXPECT_FLOAT_EQ(expected, swap->ClampTilt(tilt)) << tilt;

    ProbeForm* board = NewForm<ProbeForm>("Snowboard");
    swap->formPrefab = board->get_gameObject();
    swap->SetQuantity(1);
    ProbeForm* rider = PlaceFlameRider(OnGround(0.0f, 3.0f));
    // Turned by 90 degrees, beyond the limit of 60, so that the swap has to clamp. The velocity
    // set next points straight up and not along the clamped facing, which makes the projection
    // below differ from the plain speed of 4.
    rider->get_transform()->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    rider->GetMotor()->velocity = Vector3(0.0f, 4.0f, 0.0f);
    // The key names the form being swapped in, not the rider's current one, and the swap stays
    // usable: the exclusion is about the form the player has now.
    swap->excludedFormKeys = Texts({"snowboard"});
    ASSERT_TRUE(swap->CanUse());
    swap->Use();
    // The swap replaces the player's form, so from here on the test reads Player::current and no
    // longer the rider pointer.
    ASSERT_TRUE(IsLive(Player::current));
    EXPECT_EQ("Snowboard", NameOf(Player::current->get_gameObject()));
    // Tilted 90: the new form faces 60 degrees up; along that facing the old velocity gives 4 sin 60, so the
    // launch adds the rest up to 10.
    const float along = 4.0f * std::sin(60.0f * 3.14159265f / 180.0f);
    const Vector3 v = Player::current->GetMotor()->velocity;
    const Vector3 facing(std::cos(60.0f * 3.14159265f / 180.0f), std::sin(60.0f * 3.14159265f / 180.0f), 0.0f);
    // In numbers: 4 sin 60 is about 3.464, so the new form's motor is expected to show about 6.536
    // along its facing.
    EXPECT_NEAR(10.0f - along, Vector3::Dot(v, facing), 1e-3f);
    // eulerAngles may come back in another turn of the circle, so the signed shortest difference
    // is compared, not the raw angle.
    EXPECT_NEAR(0.0f, ZorvaEngine::Mathf::DeltaAngle(60.0f, Player::current->get_transform()->get_eulerAngles().z),
                1e-3f);
    EXPECT_EQ(0, swap->GetQuantity());
}

// Follows the live copy through a run: Use makes it, the copy and not the item object raises the
// step, and ReportUses ends the run by reporting, destroying the copy and clearing the use count.
TEST_F(ConsumableTest, TheMultiplierBoosterOnceARunRaisesTheStepUntilTheReportDestroysItsCopy)
{
    // The stunt tracker the booster steps: the level's, else one of the test's own.
    StuntTracker* tracker = StuntTracker::Live();
    // The booster finds its tracker through the shared instance, so one the test makes has to be
    // entered there before the booster is used.
    if (tracker == nullptr)
        StuntTracker::Instance = tracker = NewBehaviour<StuntTracker>("Stunts");
    auto* booster = NewConsumable<MultiplierConsumable>("Multiplier", [](MultiplierConsumable& m) { m.amount = 2; });
    EXPECT_EQ(1, tracker->MultiplierStep) << "the item object itself adds nothing";
    booster->SetQuantity(3);
    Consumable* copy = booster->Use();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, booster->copy);
    // The step starts at 1 and the copy adds its amount of 2.
    EXPECT_EQ(3, tracker->MultiplierStep);
    // Two boosters are still stored, so the refusal comes from the run's limit and not from the
    // quantity.
    EXPECT_FALSE(booster->CanUse()) << "once per run";
    EXPECT_EQ(nullptr, booster->Use());
    // Cleared so that the line looked for below can only come from this report.
    StandInCallLog::Clear();
    booster->ReportUses();
    EXPECT_TRUE(StandInCallLog::Has("Analytics.Report ConsumableUsed 1 1 Consumables Multiplier"))
        << "one use, the rank, the label and the object's name";
    // Destroying an object takes effect with the frame, so the copy is gone and the step back at 1
    // only after one has run.
    Frame(0.05);
    EXPECT_FALSE(IsLive(copy)) << "the bonus ends with the copy";
    EXPECT_EQ(1, tracker->MultiplierStep);
    EXPECT_EQ(0, booster->useCount);
    EXPECT_TRUE(booster->CanUse()) << "a new run";
    StandInCallLog::Clear();
    booster->ReportUses();
    // rfind with position 0 can match only at the start of the line, so a result of 0 means that
    // the line begins with the prefix.
    for (const std::string& line : StandInCallLog::Calls())
        EXPECT_NE(0u, line.rfind("Analytics.Report", 0)) << "no uses, no report";
}

namespace
{
// Adds the physics parts that the magnet and the collectables need to find each other.
class MagnetTest : public ConsumableTest
{
  protected:
    // Meant for the configure callback, so the parts are there when the object wakes. The body is
    // kinematic, so gravity leaves it alone and the velocity read later is the one the magnet set;
    // the circle is a trigger, so overlaps are noticed without pushing anything.
    static void AddKinematicCircle(ZorvaEngine::GameObject* object, float radius)
    {
        auto* body = dynamic_cast<ZorvaEngine::Rigidbody2D*>(object->AddComponent(flowtext::Str("Rigidbody2D")));
        body->set_isKinematic(true);
        auto* circle =
            dynamic_cast<ZorvaEngine::CircleCollider2D*>(object->AddComponent(flowtext::Str("CircleCollider2D")));
        circle->set_radius(radius);
        circle->set_isTrigger(true);
    }
};
} // namespace

// The pull is a velocity straight at the rider of 20 plus the part of the rider's own velocity
// that points towards the collectable. One frame is spent on finding the collectables, the next on
// pulling them, and the running copy ends by itself after its duration.
TEST_F(MagnetTest, AMagnetPullsAttractableCollectablesStraightAtItsSpeedPlusTheClosingSpeedForItsDuration)
{
    ProbeForm* rider = PlaceFlameRider(OnGround(0.0f, 2.0f));
    rider->GetMotor()->velocity = Vector3(5.0f, 0.0f, 0.0f);
    ASSERT_NE(SoundManager::Live(), nullptr);
    // The end sound is checked through the effects source, so sound has to be on before the magnet
    // runs out.
    SoundManager::Live()->SetSoundOn(true);
    auto* magnet = NewConsumable<MagnetConsumable>("Magnet",
                                                   [&](MagnetConsumable& m)
                                                   {
                                                       AddKinematicCircle(m.get_gameObject(), 10.0f);
                                                       m.duration = 1.0f;
                                                       m.endSound = NewSound("Magnet Off");
                                                   });
    EXPECT_EQ(nullptr, MagnetConsumable::Live()) << "the item object is no running magnet";
    auto collectable = [&](const char* name, Vector3 at, bool attractable)
    {
        return Make<Collectable>(name, at,
                                 [&](Collectable& c)
                                 {
                                     AddKinematicCircle(c.get_gameObject(), 0.5f);
                                     c.attractable = attractable;
                                 });
    };
    // All four lie well inside the radius of 10 around the rider: 3 to the left, 4 above, at
    // distance 0, and 3 to the right. The last one differs in not being attractable.
    Collectable* behind = collectable("Behind", OnGround(-3.0f, 2.0f), true);
    Collectable* above = collectable("Above", OnGround(0.0f, 6.0f), true);
    Collectable* onPlayer = collectable("On The Player", OnGround(0.0f, 2.0f), true);
    Collectable* fixed = collectable("Fixed", OnGround(3.0f, 2.0f), false);

    // No quantity was stored for the magnet, yet this use goes through: unlike the power boost it
    // does not ask for one.
    auto* running = dynamic_cast<MagnetConsumable*>(magnet->Use());
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running, MagnetConsumable::Live());
    EXPECT_FALSE(magnet->CanUse()) << "no second magnet while one runs";
    // The first frame's fixed steps find the collectables in the magnet's trigger, the next frame pulls them.
    Frame(0.05);
    // Positions change with the pull: hold the rider and put the collectables back each frame to read the
    // velocity set from these positions.
    behind->get_transform()->set_position(OnGround(-3.0f, 2.0f));
    above->get_transform()->set_position(OnGround(0.0f, 6.0f));
    onPlayer->get_transform()->set_position(OnGround(0.0f, 2.0f));
    Frame(0.05);
    // The one exactly at the player is counted here too. It is attracted, but at distance 0 there
    // is no direction to pull it in, so its velocity stays zero.
    EXPECT_EQ(3u, running->attracted.size()) << "the non-attractable one is left alone";
    const Vector2f fromBehind = BodyVelocity(behind->get_gameObject());
    // The rider moves at (5, 0) and the pull from behind points along (1, 0), so all 5 count. From
    // above the pull points along (0, -1), the product is 0 and the plain 20 remains.
    EXPECT_NEAR(25.0f, fromBehind.x, 0.5f) << "20 plus the rider's closing speed of 5";
    EXPECT_NEAR(0.0f, fromBehind.y, 0.5f);
    const Vector2f fromAbove = BodyVelocity(above->get_gameObject());
    EXPECT_NEAR(0.0f, fromAbove.x, 0.5f) << "moving across, the rider closes nothing";
    EXPECT_NEAR(-20.0f, fromAbove.y, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, BodyVelocity(fixed->get_gameObject()).x);
    EXPECT_FLOAT_EQ(0.0f, BodyVelocity(onPlayer->get_gameObject()).x) << "exactly at the player: left alone";
    EXPECT_FLOAT_EQ(0.0f, BodyVelocity(onPlayer->get_gameObject()).y);
    // About a tenth of the one-second duration has passed, so the readiness must lie strictly
    // between its two ends.
    const float readiness = magnet->GetReadiness();
    EXPECT_GT(readiness, 0.0f);
    EXPECT_LT(readiness, 1.0f);

    // With the two frames before, about 1.1 seconds have passed, just over the duration of 1.
    RunFor(1.0, 0.05);
    EXPECT_EQ(nullptr, MagnetConsumable::Live()) << "ended after its duration";
    EXPECT_TRUE(magnet->CanUse());
    // The end of the magnet also sets the velocity back to zero; without that a kinematic body
    // would drift on.
    EXPECT_FLOAT_EQ(0.0f, BodyVelocity(behind->get_gameObject()).x) << "released";
    const std::vector<std::string> shots = OneShots(SoundManager::Live()->effectsSource);
    EXPECT_EQ(1u, std::count(shots.begin(), shots.end(), "Magnet Off"));
}

// Weights are kept per container and prize, under a key built from both names, so the same prize
// can have other odds in another box. A draw sets the drawn prize back to its base weight and adds
// each other prize's increment.
TEST_F(ConsumableTest, DrawsRaiseTheOddsOfThePrizesNotDrawnAndResetTheDrawnOne)
{
    auto* container = NewConsumable<MysteryContainer>("Prize Box");
    MysteryItem* first = NewMysteryItem("Hat Prize", NewPrize("Hat"), 1, 1);
    MysteryItem* second = NewMysteryItem("Coin Prize", NewPrize("Coins"), 3, 1);
    container->items = ArrayOf<MysteryItem>({first, second});
    const std::string name = "Prize Box";
    // Nothing is stored yet, so the base weights 1 and 3 add up to 4.
    EXPECT_EQ(4, container->TotalWeight()) << "base weights until stored";
    EXPECT_EQ("Prize Box.Hat Prize.weight", first->WeightKey(name));

    // From (1, 3): drawing the first leaves (1, 4), drawing the second (2, 3).
    std::set<MysteryItem*> seen;
    // Which prize comes up depends on the seed, so seeds are tried until both have been seen, with
    // a cap so that a prize that never comes up fails the test instead of hanging it. The weights
    // go back to (1, 3) each time, since every draw changes them.
    for (uint32_t seed = 1; seed < 200 && seen.size() < 2; ++seed)
    {
        ZorvaEngine::SeedRandomGenerator(seed);
        first->SetWeight(name, 1);
        second->SetWeight(name, 3);
        MysteryItem* drawn = container->Draw();
        ASSERT_NE(drawn, nullptr);
        seen.insert(drawn);
        if (drawn == first)
            EXPECT_EQ((std::pair<int32_t, int32_t>{1, 4}),
                      std::make_pair(first->GetWeight(name), second->GetWeight(name)));
        else
            EXPECT_EQ((std::pair<int32_t, int32_t>{2, 3}),
                      std::make_pair(first->GetWeight(name), second->GetWeight(name)));
    }
    EXPECT_EQ(2u, seen.size()) << "both prizes come up";
    // From (1, 4) a later draw of the second also leaves (2, 3).
    bool drewSecond = false;
    // From (1, 3) a reset of the second prize cannot be told from leaving it alone, as 3 is its
    // base weight. Starting it at 4 shows the return to 3. The loop stops at that draw, so the
    // weights read afterwards are the ones it left.
    for (uint32_t seed = 1; seed < 200 && !drewSecond; ++seed)
    {
        ZorvaEngine::SeedRandomGenerator(seed);
        first->SetWeight(name, 1);
        second->SetWeight(name, 4);
        drewSecond = container->Draw() == second;
    }
    ASSERT_TRUE(drewSecond);
    EXPECT_EQ(2, first->GetWeight(name));
    EXPECT_EQ(3, second->GetWeight(name));
}

// The way of a prize from draw to ownership: its price is prepared, the handlers hear of it, and
// only then is it bought for the player. The rest covers when a prize is on offer at all, and the
// box with nothing to give.
TEST_F(ConsumableTest, OpeningPreparesAnnouncesAndAwardsThePrizeAndAnEmptyDrawAwardsNothing)
{
    Item* hat = NewPrize("Hat");
    // A stale price, which the preparation puts right (the base rule: the base price, no sale).
    hat->CurrentPrice = 80;
    Item* hatPrice = NewPrize("Hat Price");
    hatPrice->CurrencyKind = 0;
    hatPrice->BasePrice = 500;
    hatPrice->CurrentPrice = 500;
    auto* container = NewConsumable<MysteryContainer>("Prize Box");
    MysteryItem* item = NewMysteryItem("Hat Prize", hat, 1, 1);
    // The cost item decides whether the prize is on offer: it must not be owned, and its price
    // must be more than the player has.
    item->costItem = hatPrice;
    container->items = ArrayOf<MysteryItem>({item});
    std::vector<std::string> order;
    container->GetPrizeAwarded().Add(
        [&](MysteryContainer* c, MysteryItem* prize)
        {
            EXPECT_EQ(container, c);
            EXPECT_EQ(item, prize);
            EXPECT_EQ(0, hat->CurrentPrice) << "prepared first";
            EXPECT_FALSE(GameStateStore::HasKey("Hat")) << "awarded after the handlers";
            order.push_back("awarded");
        });
    std::vector<Item*> purchased;
    // The event is static and the handler writes to a local list, so it has to be removed by its
    // token before the test ends.
    const auto token = Item::AnyPurchased.Add([&](Item* bought) { purchased.push_back(bought); });
    ASSERT_TRUE(item->IsAvailable()) << "the price is more than the player has";
    container->SetQuantity(1);
    container->Use();
    EXPECT_EQ(std::vector<std::string>{"awarded"}, order);
    EXPECT_EQ(std::vector<Item*>{hat}, purchased) << "the award is the prize's purchase";
    EXPECT_EQ(1, GameStateStore::GetInt("Hat"));
    EXPECT_TRUE(hat->IsOwned());
    EXPECT_EQ(0, container->GetQuantity());

    // Affordable: the price is no longer more than the player has, so the prize is off the list.
    GameStateStore::AddCurrency(0, 500);
    EXPECT_FALSE(item->IsAvailable());
    GameStateStore::AddCurrency(0, -1);
    EXPECT_TRUE(item->IsAvailable());
    // Once the price item is owned nothing is on offer: the container opens empty, logs and awards nothing.
    hatPrice->SetOwned(true);
    EXPECT_FALSE(item->IsAvailable());
    purchased.clear();
    // The quantity is already 0 and the container still opens: like the magnet it does not ask for
    // a stored one.
    container->Use();
    Item::AnyPurchased.Remove(token);
    EXPECT_TRUE(ConsoleHas("The mystery container has no available prize: Prize Box"));
    EXPECT_TRUE(purchased.empty());
    EXPECT_EQ(1u, order.size());
    EXPECT_EQ(2, container->useCount) << "counted all the same";

    // A container prize (a prize bundle, a prize pack) is on offer only while its own container offers
    // something, and a container among its own prizes offers nothing instead of looking into itself for ever.
    auto* inner = NewConsumable<MysteryContainer>("Inner Box");
    auto* bundle = NewBehaviour<PrizeBundleItem>("Inner Bundle");
    bundle->prizes = inner;
    auto* pack = NewBehaviour<PrizePackItem>("Inner Pack");
    pack->consumable = inner;
    MysteryItem* bundleItem = NewMysteryItem("Bundle Prize", bundle, 1, 0);
    MysteryItem* packItem = NewMysteryItem("Pack Prize", pack, 1, 0);
    // The hat is owned by now, but this prize has no cost item, so it still counts as an offer and
    // keeps the bundle and the pack available.
    inner->items = ArrayOf<MysteryItem>({NewMysteryItem("Owned Hat", hat, 1, 0)});
    EXPECT_TRUE(bundleItem->IsAvailable());
    EXPECT_TRUE(packItem->IsAvailable());
    // Both prizes now lead back to the box that holds them. The question must end with no, or it
    // would call itself without end.
    inner->items = ArrayOf<MysteryItem>({bundleItem, packItem});
    EXPECT_FALSE(bundleItem->IsAvailable());
    EXPECT_FALSE(packItem->IsAvailable());
    EXPECT_EQ(nullptr, PrizeGroupOf(hat)) << "a plain item is no container";
}

// An award may start another use: the outer box awards the bundle, the bundle uses the nested box,
// and that box awards the scarf, all within the one call to Use. Bundles and packs only pass
// something on and leave no key of their own in the store.
TEST_F(ConsumableTest, APrizeBundlesAwardOpensItsNestedGroupAndAPrizePackAddsBoxes)
{
    Item* scarf = NewPrize("Scarf");
    auto* nested = NewConsumable<MysteryContainer>("Nested Box");
    nested->items = ArrayOf<MysteryItem>({NewMysteryItem("Scarf Prize", scarf, 1, 0)});
    auto* bundle = NewBehaviour<PrizeBundleItem>("Scarf Bundle");
    bundle->prizes = nested;
    int nestedUses = 0;
    nested->GetUsed().Add([&] { ++nestedUses; });
    auto* outer = NewConsumable<MysteryContainer>("Outer Box");
    outer->items = ArrayOf<MysteryItem>({NewMysteryItem("Bundle Prize", bundle, 1, 0)});
    outer->SetQuantity(1);
    outer->Use();
    EXPECT_EQ(1, nestedUses) << "the bundle's award is a use of its group";
    EXPECT_TRUE(scarf->IsOwned()) << "whose prize is awarded in turn";
    EXPECT_FALSE(bundle->IsOwned()) << "a bundle is never owned";
    EXPECT_FALSE(GameStateStore::HasKey("Scarf Bundle"));
    // The outer box is at quantity 0 and opens again. The scarf, though owned, stays on offer for
    // want of a cost item, so the nested box has something to give a second time.
    outer->Use();
    EXPECT_EQ(2, nestedUses) << "and can be won again";

    auto* pack = NewBehaviour<PrizePackItem>("Box Pack");
    pack->consumable = outer;
    EXPECT_EQ(outer, pack->GetPrizeGroup());
    EXPECT_EQ(5, pack->count);
    // Set to zero so that the quantity read after the purchase is exactly the pack's count.
    outer->SetQuantity(0);
    pack->OnPurchased();
    EXPECT_EQ(5, outer->GetQuantity()) << "boxes to open";
    EXPECT_FALSE(GameStateStore::HasKey("Box Pack"));
    // The scarf is a plain item, so the pack has no container to name as its prize group.
    pack->consumable = scarf;
    EXPECT_EQ(nullptr, pack->GetPrizeGroup()) << "a pack of anything else holds no prize group";
}

TEST_F(ConsumableTest, AnItemActivatorPutsANamedCopyUnderTheStoreOnceARunAndRefreshesItsItemAtTheReport)
{
    // The activator reaches the store through ItemStore::Live and puts its copy under that object,
    // so the store must exist before the use.
    auto* store = NewBehaviour<ItemStore>("Items");
    ASSERT_EQ(store, ItemStore::Live());
    Item* gift = NewPrize("Gift Item");
    // The current price is still 0, so the later 40 can only come from a refresh that takes over
    // the base price.
    gift->BasePrice = 40;
    ItemGroup* gifts = store->AddGroup(ItemGroup::Create("gift"));
    gifts->Items = ArrayOf<Item>({gift});
    gifts->Selected = gift;
    Item* prefab = NewPrize("Lucky Charm");
    auto* activator =
        NewConsumable<ItemConsumable>("Charm Activator", [&](ItemConsumable& c) { c.itemPrefab = prefab; });
    activator->SetQuantity(2);
    // Null does not mean refused here: the child found under the store below shows that the use
    // went through.
    EXPECT_EQ(nullptr, activator->Use());
    EXPECT_FALSE(activator->CanUse()) << "once per run";
    ZorvaEngine::Transform* under = store->get_transform();
    ASSERT_EQ(1, under->get_childCount());
    // An item's object name is its key in the store, so a copy with any other name would not share
    // the prefab's stored state.
    EXPECT_EQ("Lucky Charm", NameOf(under->GetChild(0)->get_gameObject())) << "named exactly as the prefab";
    EXPECT_EQ(0, gift->CurrentPrice);
    activator->ReportUses();
    EXPECT_EQ(40, gift->CurrentPrice) << "the gift group's item refreshed its price";
}

// Waking the launcher sets the held push limits, hides the launch effect and shrinks the visual to
// nothing. During the delay the visual grows, and at its end the skier gets the launch velocity
// and the new limits, and the effect is shown.
TEST_F(ConsumableTest, TheLauncherHoldsTheSkierGrowsItsVisualByATweenAndSendsTheSkierOnAtItsSpeedAfterTheDelay)
{
    ASSERT_NE(SoundManager::Live(), nullptr);
    SoundManager::Live()->SetSoundOn(true);
    auto* form = NewForm<PlayerSkier>("Cannon Skier");
    auto* skier = dynamic_cast<PlayerSkier*>(Spawn(form, OnGround(0.0f, 3.0f)));
    ASSERT_NE(skier, nullptr);
    Hold(skier);
    // A velocity of length 5 in the direction (0.6, 0.8). The launch keeps the direction and
    // replaces the speed: 80 times that gives the (48, 64) expected below.
    skier->GetMotor()->velocity = Vector3(3.0f, 4.0f, 0.0f);
    ZorvaEngine::GameObject* barrel = NewObject("Barrel");
    ZorvaEngine::GameObject* smoke = NewObject("Smoke");
    auto* launcher = Make<SkierLauncher>("Cannon", OnGround(0.0f),
                                         [&](SkierLauncher& l)
                                         {
                                             // The source is added in the callback so that the
                                             // launcher finds one on its object when it wakes.
                                             l.get_gameObject()->AddComponent<ZorvaEngine::AudioSource>();
                                             l.launchSound = NewSound("Boom");
                                             l.skier = skier;
                                             l.visual = barrel;
                                             l.launchEffect = smoke;
                                             l.delay = 0.5f;
                                         });
    EXPECT_FLOAT_EQ(SkierLauncher::kHeldPushSpeedLimit, skier->groundPushSpeedLimit);
    EXPECT_FLOAT_EQ(SkierLauncher::kHeldPushSpeedLimit, skier->airPushSpeedLimit);
    EXPECT_FALSE(smoke->get_activeSelf());
    EXPECT_FLOAT_EQ(0.0f, barrel->get_transform()->get_localScale().x);

    // Half of the 0.5 delay: the tween and the sound have begun, the launch has not.
    Frame(0.25);
    const float growing = barrel->get_transform()->get_localScale().x;
    EXPECT_GT(growing, 0.0f) << "the scale tween runs";
    EXPECT_LT(growing, 1.0f);
    EXPECT_FLOAT_EQ(3.0f, skier->GetMotor()->velocity.x) << "not yet";
    EXPECT_EQ(std::vector<std::string>{"Boom"}, OneShots(launcher->GetComponent<ZorvaEngine::AudioSource>()));

    // The total is now 0.55 seconds, just past the delay.
    RunFor(0.3, 0.1);
    EXPECT_FLOAT_EQ(48.0f, skier->GetMotor()->velocity.x) << "along its travel at 80";
    EXPECT_FLOAT_EQ(64.0f, skier->GetMotor()->velocity.y);
    EXPECT_FLOAT_EQ(80.0f, skier->groundPushSpeedLimit);
    EXPECT_FLOAT_EQ(80.0f, skier->airPushSpeedLimit);
    EXPECT_TRUE(smoke->get_activeSelf());
    EXPECT_FLOAT_EQ(1.0f, barrel->get_transform()->get_localScale().x);
    // More frames after the launch, to show that neither the wake nor the launch repeats the
    // sound.
    RunFor(0.3, 0.1);
    EXPECT_EQ(1u, OneShots(launcher->GetComponent<ZorvaEngine::AudioSource>()).size()) << "the sound plays once";
}
