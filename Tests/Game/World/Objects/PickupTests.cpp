// Pickups and collectables through the engine's 2D trigger messages in the player loop: who takes them, the
// shared pickup sound, the collector layers, the frame's wait, the subclasses' own steps and how a
// collectable leaves play.

#include "Game/Flow/Attachment.h"
#include "Game/Flow/CollectionChecklist.h"
#include "Game/World/Pickups.h"
#include "Tests/Game/World/Objects/WorldObjectTestSupport.h"

#include <algorithm>
#include <utility>

namespace
{
// The collectables' collector layer and another.
constexpr int32_t kPickerLayer = 8;
constexpr int32_t kOtherLayer = 9;

// The listeners added in SetUp write what the tests read: m_Taken gets a pair for a pickup's
// event, m_Collected one for a collectable's. A test moves bodies, runs frames and then looks at
// the sizes and contents of these two lists.
class PickupTest : public WorldObjectTest
{
  protected:
    void SetUp() override
    {
        WorldObjectTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so the failure has to be
        // asked for here before the level's sound manager is looked up.
        if (HasFatalFailure())
            return;
        m_Sounds = SoundManager::Live();
        ASSERT_NE(m_Sounds, nullptr) << "level 0's sound manager";
        // Dings() reads the one-shots of this manager's effects source, so sound is switched on
        // here and the counts do not rest on an earlier setting.
        m_Sounds->SetSoundOn(true);
        m_Pickups = Pickup::Collected.Add([this](Player* p, int32_t action) { m_Taken.emplace_back(p, action); });
        m_Collectables =
            Collectable::Collected.Add([this](Player* p, Collectable* c) { m_Collected.emplace_back(p, c); });
    }

    // A kinematic 2D body with a circle on the layer, on the object.
    static void AddBody(ZorvaEngine::GameObject* object, int32_t layer, float radius = 0.5f)
    {
        object->set_layer(layer);
        auto* body = dynamic_cast<ZorvaEngine::Rigidbody2D*>(object->AddComponent(flowtext::Str("Rigidbody2D")));
        // ASSERT returns from this helper alone; the calling test goes on and would have to check
        // HasFatalFailure itself.
        ASSERT_NE(body, nullptr);
        // Kinematic, so gravity and contacts do not move the object: it stays where a test puts it
        // until the test moves it.
        body->set_isKinematic(true);
        auto* circle =
            dynamic_cast<ZorvaEngine::CircleCollider2D*>(object->AddComponent(flowtext::Str("CircleCollider2D")));
        ASSERT_NE(circle, nullptr);
        circle->set_radius(radius);
    }
    // A collectable of the kind with a trigger circle and a kinematic body, collected by kPickerLayer.
    template <class T> T* NewCollectable(const char* name, Vector3 at, const std::function<void(T&)>& more = {})
    {
        // The setup runs inside Make's callback: first the body and circle, then the trigger flag
        // and the layer mask, which need them or stand as defaults.
        return Make<T>(name, at,
                       [&](T& c)
                       {
                           AddBody(c.get_gameObject(), 0);
                           c.get_gameObject()->template GetComponent<ZorvaEngine::CircleCollider2D>()->set_isTrigger(
                               true);
                           // A bit mask, not a layer number: 1 << 8 is 256, while kOtherLayer has
                           // bit 512 and so falls outside it.
                           c.collectorLayers = 1 << kPickerLayer;
                           // Runs last, so a test can override any of the defaults set above.
                           if (more)
                               more(c);
                       });
    }
    Pickup* NewPickup(const char* name, Vector3 at, const std::function<void(Pickup&)>& more = {})
    {
        return Make<Pickup>(name, at,
                            [&](Pickup& p)
                            {
                                // No Rigidbody2D is added here; 2D trigger messages need one on at
                                // least one side, and in these tests the entering object gets it
                                // from AddBody.
                                p.get_gameObject()->AddComponent(flowtext::Str("CircleCollider2D"));
                                p.triggerRadius = 0.5f;
                                p.collectSound = NewSound("Ding");
                                if (more)
                                    more(p);
                            });
    }
    // The count is a running total, not one since the last call: the sound test expects 1 and
    // later 2.
    size_t Dings() const
    {
        const std::vector<std::string> shots = OneShots(m_Sounds->effectsSource);
        return static_cast<size_t>(std::count(shots.begin(), shots.end(), "Ding"));
    }

    SoundManager* m_Sounds = nullptr;
    GameEvent<Player*, int32_t>::Token m_Pickups = 0;
    GameEvent<Player*, Collectable*>::Token m_Collectables = 0;
    std::vector<std::pair<Player*, int32_t>> m_Taken;
    std::vector<std::pair<Player*, Collectable*>> m_Collected;
};
} // namespace

// Stars A and B lie at 0 and 0.4, and the rider moves to 0.2. Both are then 0.2 away, well inside
// the two radii of 0.5 together, so one move takes both. Star C at 30 is out of reach until the
// second move.
TEST_F(PickupTest, TwoPickupsTakenWithinASecondPlayOneSoundAndTheNextSecondPlaysAgain)
{
    ProbeForm* player = PlacePlayer("Rider", OnGround(10.0f));
    AddBody(player->get_gameObject(), kPickerLayer);
    NewPickup("Star A", OnGround(0.0f), [](Pickup& p) { p.action = 1; });
    NewPickup("Star B", OnGround(0.4f));
    NewPickup("Star C", OnGround(30.0f));
    // Some steps pass with the rider still 10 units off, so the overlap begins with the move and
    // not with the placing.
    RunFor(0.1, 0.02);
    MoveTo(player, OnGround(0.2f));
    RunFor(0.1, 0.02);
    ASSERT_EQ(2u, m_Taken.size()) << "both are taken";
    EXPECT_EQ(player, m_Taken[0].first);
    EXPECT_EQ(1u, Dings()) << "the shared flag lets one sound start";
    EXPECT_FALSE(Pickup::soundReady);
    // Longer than the one second the flag takes to re-arm, with a margin of a tenth.
    RunFor(1.1, 0.1);
    EXPECT_TRUE(Pickup::soundReady) << "re-armed a second after the sound";
    MoveTo(player, OnGround(30.0f));
    RunFor(0.1, 0.02);
    EXPECT_EQ(3u, m_Taken.size());
    EXPECT_EQ(2u, Dings());
}

// The body that enters is a separate object, while the player stands 10 units off and is never
// moved. The scarf case therefore shows that the worn attachment is looked up on the player, not
// on what touched the pickup.
TEST_F(PickupTest, APickupWithFiltersIsTakenByANamedCollectorOrAPlayerWearingAListedAttachment)
{
    ZorvaEngine::GameObject* sledPrefab = NewObject("Sled");
    Attachment* scarf = NewAttachment("Scarf", 1);
    struct Case
    {
        const char* what;
        const char* entering;
        bool wearsScarf;
        bool taken;
    };
    const Case cases[] = {{"a named collector", "Sled", false, true},
                          {"a named collector's copy", "Sled(Clone)", false, true},
                          {"anyone else", "Rider", false, false},
                          {"a player wearing the attachment", "Rider", true, true}};
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one level, so the previous player and its events are cleared before the
        // next player is placed; otherwise the count of 0 or 1 would not be this case's own.
        PlayerManager::ResetForTests();
        m_Taken.clear();
        ProbeForm* player = PlacePlayer("Rider", OnGround(x + 10.0f), PlayerType::Main,
                                        [](ProbeForm& p) { p.attachNodes = Nodes({NewNode(&p, "Neck", 1 << 1)}); });
        if (c.wearsScarf)
        {
            ASSERT_NE(nullptr, player->TryAttach(scarf, false));
        }
        ZorvaEngine::GameObject* entering = NewObject(c.entering);
        // Layer 9 is used for all four cases, including the two taken by name: these filters do
        // not depend on the collectables' layer 8.
        AddBody(entering, kOtherLayer);
        entering->get_transform()->set_position(OnGround(x + 10.0f));
        NewPickup("Gate Star", OnGround(x),
                  [&](Pickup& p)
                  {
                      // The entering objects are made on their own and are not copies of
                      // sledPrefab, so "Sled" and "Sled(Clone)" can match it by name alone.
                      p.collectors = ArrayOf<ZorvaEngine::GameObject>({sledPrefab});
                      p.requiredAttachments = ArrayOf<Attachment>({scarf});
                  });
        RunFor(0.06, 0.02);
        entering->get_transform()->set_position(OnGround(x));
        RunFor(0.06, 0.02);
        EXPECT_EQ(c.taken ? 1u : 0u, m_Taken.size());
        ZorvaEngine::Object::Destroy(entering);
        // The star of the "anyone else" case is not taken and stays at 80; the next case plays
        // between 120 and 130, clear of it.
        x += 40.0f;
    }
}

TEST_F(PickupTest, ACollectableIsTakenAFrameAfterACollectorLayerEntersAndOtherLayersLeaveItAlone)
{
    ProbeForm* player = PlacePlayer("Rider", OnGround(10.0f));
    AddBody(player->get_gameObject(), kPickerLayer);
    ZorvaEngine::GameObject* stranger = NewObject("Stranger");
    AddBody(stranger, kOtherLayer);
    stranger->get_transform()->set_position(OnGround(10.0f));
    auto* token = NewCollectable<Collectable>("Token", OnGround(0.0f));
    RunFor(0.06, 0.02);
    stranger->get_transform()->set_position(OnGround(0.0f));
    // Ten frames, far more than the one-frame wait, so a collection that was merely late would
    // show up too.
    RunFor(0.2, 0.02);
    EXPECT_TRUE(IsLive(token)) << "a layer outside collectorLayers";
    EXPECT_TRUE(m_Collected.empty());

    MoveTo(player, OnGround(0.0f));
    // The overlap is reported in a fixed step; the collection waits for the frame after it.
    size_t framesAfterOverlap = 0;
    // Stops at the first collection or after ten frames, so one that never comes fails the
    // assertion below instead of looping on.
    for (int i = 0; i < 10 && m_Collected.empty(); ++i, ++framesAfterOverlap)
        Frame(0.02);
    ASSERT_EQ(1u, m_Collected.size());
    EXPECT_EQ(player, m_Collected[0].first);
    EXPECT_EQ(token, m_Collected[0].second);
    EXPECT_GE(framesAfterOverlap, 1u);
    EXPECT_FALSE(IsLive(token)) << "despawned; a plain object leaves the pool destroyed";
    // The label is still read after the object stopped being live: the script object keeps its
    // fields. No test setup gave this one a label, so it is the class's default.
    EXPECT_EQ("collectable", flowtext::Utf8(m_Collected[0].second->label));
}

TEST_F(PickupTest, WithoutDespawnOnCollectACollectableIsOnlyDeactivatedAndKeepsItsPlaceInThePool)
{
    ProbeForm* player = PlacePlayer("Rider", OnGround(10.0f));
    AddBody(player->get_gameObject(), kPickerLayer);
    // The prefab is itself a live object with a trigger, so it is parked far off and the rider can
    // meet just the pooled copy.
    auto* prefab = NewCollectable<Collectable>("Keepsake", Vector3(-4000.0f, 4000.0f, 0.0f),
                                               [](Collectable& c) { c.despawnOnCollect = false; });
    ZorvaEngine::GameObject* copy =
        ObjectPool::Spawn(prefab->get_gameObject(), OnGround(0.0f), ZorvaEngine::Quaternion::get_identity());
    ASSERT_TRUE(IsLive(copy));
    PrefabPool* pool = ObjectPool::GetPool(prefab->get_gameObject());
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(1, pool->CountInUse());
    MoveTo(player, OnGround(0.0f));
    RunFor(0.2, 0.02);
    ASSERT_EQ(1u, m_Collected.size());
    EXPECT_TRUE(IsLive(copy));
    EXPECT_FALSE(copy->get_activeSelf());
    // Deactivating does not hand the copy back: the pool counts 1 in use and 0 free, as before the
    // collection.
    EXPECT_EQ(1, pool->CountInUse()) << "still in use";
    EXPECT_EQ(0, pool->CountFree());
}

TEST_F(PickupTest, CollectingWithoutACurrentPlayerSkipsThePlayersStepsAndStillLeavesPlay)
{
    ZorvaEngine::GameObject* sparkle = NewObject("Sparkle");
    std::vector<std::string> spawned;
    // The listener holds a reference to the local list, so it must be removed before the test
    // ends.
    const auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(NameOf(o)); });
    auto* coin = NewCollectable<CoinCollectable>("Loose Coin", OnGround(0.0f),
                                                 [&](CoinCollectable& c)
                                                 {
                                                     c.powerUpOnCollect = true;
                                                     c.collectEffect = sparkle;
                                                 });
    // The precondition of the test: no player is placed, and Collect gets null as its collector.
    ASSERT_FALSE(IsLive(Player::current));
    coin->Collect(nullptr);
    ObjectPool::spawned.Remove(token);
    EXPECT_TRUE(m_Collected.empty()) << "no player, no event";
    EXPECT_EQ(std::vector<std::string>{"Sparkle"}, spawned);
    // The despawn is given a frame to complete before the coin is checked.
    Frame(0.02);
    EXPECT_FALSE(IsLive(coin));
}

TEST_F(PickupTest, TheSubclassesDoTheirOwnStepFirstAndTwoCollectorsInOneFrameCollectOnce)
{
    ProbeForm* player = PlacePlayer("Rider", OnGround(10.0f));
    AddBody(player->get_gameObject(), kPickerLayer);
    // A second collector body on the player's child, entering in the same step.
    ZorvaEngine::GameObject* board = NewObject("Board");
    // As a child at local zero the board moves with the rider, so one MoveTo brings both collector
    // bodies onto the collectables.
    board->get_transform()->set_parent(player->get_transform());
    board->get_transform()->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    AddBody(board, kPickerLayer);
    auto* probe = NewBehaviour<CollectProbe>("Counter");
    SlopeGameManager* manager = SlopeGameManager::Live();
    ASSERT_NE(manager, nullptr);
    const int32_t coinsBefore = manager->coinsThisRun;
    NewCollectable<CoinCollectable>("Coin", OnGround(0.0f), [](CoinCollectable& c) { c.value = 3; });
    NewCollectable<ChecklistCollectable>("Badge", OnGround(0.2f),
                                         [](ChecklistCollectable& c) { c.label = flowtext::Str("Golden Badge"); });
    NewCollectable<ReceiverCollectable>("Bell", OnGround(-0.2f),
                                        [&](ReceiverCollectable& c) { c.collectReceiver = probe; });
    // The checklist names the badge twice (both are ticked) and another one.
    ZorvaEngine::GameObject* listObject = NewObject("Checklist");
    // Kept inactive while the entries are filled in, since an active object would start its
    // component with the array still unset.
    listObject->SetActive(false);
    auto* checklist = listObject->AddComponent<CollectionChecklist>();
    checklist->entries = scripthost::NewArrayOf<ChecklistEntry*>(&scripthost::ClassOf<ChecklistEntry>(), 3);
    (*checklist->entries)[0] = ChecklistEntry::Create("Golden Badge");
    (*checklist->entries)[1] = ChecklistEntry::Create("Silver Badge");
    (*checklist->entries)[2] = ChecklistEntry::Create("Golden Badge");
    listObject->SetActive(true);
    RunFor(0.06, 0.02);
    MoveTo(player, OnGround(0.0f));
    RunFor(0.2, 0.02);
    // Two bodies meeting three collectables could give six events; three show that a collectable
    // already being collected ignores the second body.
    EXPECT_EQ(3u, m_Collected.size()) << "one collection each, though two collector bodies entered";
    // The coin's value of 3 is multiplied by the manager's rate, so the test holds whatever that
    // rate is.
    EXPECT_EQ(3 * manager->currencyPerCoin, manager->coinsThisRun - coinsBefore);
    EXPECT_EQ(2, checklist->CountTicked());
    EXPECT_FALSE((*checklist->entries)[1]->ticked);
    // Report returns true just when it ticks something new: both golden entries were ticked by the
    // ride, the silver one was not.
    EXPECT_FALSE(checklist->Report(flowtext::Str("Golden Badge"))) << "ticked already";
    EXPECT_TRUE(checklist->Report(flowtext::Str("Silver Badge")));
    EXPECT_EQ(1, probe->collected);
}
