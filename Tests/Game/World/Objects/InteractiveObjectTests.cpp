// The interactive object base through its subclasses in the player loop: who is notified and when, the
// effect and power-up triggers, doors and breakable pieces.

#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/Skier.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Tests/Game/World/Objects/WorldObjectTestSupport.h"

#include <algorithm>
#include <utility>

namespace
{
// Tests when objects with a reach notice a character: entering counts once, staying inside is
// silent, and leaving re-arms the object. A bare interaction trigger serves as a probe for these
// rules, since it announces an entry even when nobody can use it. Effect and power-up triggers,
// doors and breakable pieces are then checked for what they do on that notice. Tests move a held
// character, run a frame and read the recorded events, spawned objects and door state, so the
// order of move and frame decides what is seen.
class InteractiveObjectTest : public WorldObjectTest
{
  protected:
    void SetUp() override
    {
        WorldObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // Entries are recorded in the order they are raised, so the list shows who was notified as
        // well as how often.
        m_Token = PlayerInteractionTrigger::Interacted.Add([this](PlayerInteractionTrigger*, Player* player)
                                                           { m_Entered.push_back(player); });
    }
    // A trigger nobody can use: every entry only announces itself.
    PlayerInteractionTrigger* NewProbeTrigger(Vector3 at)
    {
        auto* trigger = NewBehaviour<PlayerInteractionTrigger>("Probe Trigger");
        trigger->get_transform()->set_position(at);
        // A fixed radius lets the tests work out the reach as 1 plus the motor's radius.
        trigger->radius = 1.0f;
        return trigger;
    }

    GameEvent<PlayerInteractionTrigger*, Player*>::Token m_Token = 0;
    std::vector<Player*> m_Entered;
};
} // namespace

TEST_F(InteractiveObjectTest, OfTwoPlayersInsideOnlyTheFirstInTheListIsNotifiedAndOnlyOnce)
{
    // Both players stand 0.2 from the centre, well inside the reach, so their distance cannot
    // decide; the order in which they were placed does.
    ProbeForm* first = PlacePlayer("First", OnGround(0.2f));
    ProbeForm* second = PlacePlayer("Second", OnGround(-0.2f));
    ASSERT_EQ(2u, PlayerManager::GetPlayers(PlayerType::Main).size());
    NewProbeTrigger(OnGround(0.0f));
    Frame(0.05);
    ASSERT_EQ(1u, m_Entered.size());
    EXPECT_EQ(first, m_Entered[0]);
    // Six more frames with both players inside must add nothing, for the first player or for the
    // second.
    RunFor(0.3, 0.05);
    EXPECT_EQ(1u, m_Entered.size()) << "no second notification while a player stays inside";
    (void)second;
}

TEST_F(InteractiveObjectTest, APlayerExactlyAtTheReachIsOutsideAndLeavingAndComingBackNotifiesAgain)
{
    // Trigger radius 1 plus the motor's 0.5: the reach is 1.5, strictly less counts.
    ProbeForm* player = PlacePlayer("Rider", OnGround(1.5f));
    PlayerInteractionTrigger* trigger = NewProbeTrigger(OnGround(0.0f));
    RunFor(0.2, 0.05);
    EXPECT_TRUE(m_Entered.empty()) << "exactly at the reach";
    EXPECT_FALSE(trigger->playerInside);

    // At 1.25 the player is within 1.5, which counts as an entry.
    MoveTo(player, OnGround(1.25f));
    Frame(0.05);
    EXPECT_EQ(1u, m_Entered.size());
    // At 4 nobody is inside any more, so the trigger drops its inside flag; without that the
    // return would stay unnoticed.
    MoveTo(player, OnGround(4.0f));
    Frame(0.05);
    EXPECT_FALSE(trigger->playerInside) << "re-armed once everyone has left";
    // The return is from the other side: at -1 the distance is 1, again below 1.5.
    MoveTo(player, OnGround(-1.0f));
    Frame(0.05);
    EXPECT_EQ(2u, m_Entered.size());
}

TEST_F(InteractiveObjectTest, AnEffectTriggerShowsItsEffectAFrameLaterNamesTheCurrentPlayerAndRestsUntilEnabled)
{
    ProbeForm* player = PlacePlayer("Rider", OnGround(0.0f));
    ZorvaEngine::GameObject* burst = NewObject("Burst");
    std::vector<std::pair<Player*, EffectTrigger*>> raised;
    EffectTrigger::Triggered.Add([&](Player* p, EffectTrigger* t) { raised.emplace_back(p, t); });
    std::vector<std::string> spawned;
    const auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(NameOf(o)); });
    auto* trigger = Make<EffectTrigger>("Glitter", OnGround(0.0f), [&](EffectTrigger& t) { t.effectPrefab = burst; });

    // The player already stands on the trigger, so the first frame records the entry and the
    // second raises the event and shows the effect.
    Frame(0.05);
    EXPECT_TRUE(trigger->pending) << "the entry only marks it";
    EXPECT_TRUE(raised.empty());
    Frame(0.05);
    ASSERT_EQ(1u, raised.size());
    EXPECT_EQ(player, raised[0].first);
    EXPECT_EQ(trigger, raised[0].second);
    EXPECT_EQ("effect", flowtext::Utf8(trigger->label)) << "the default label";
    EXPECT_EQ(1u, std::count(spawned.begin(), spawned.end(), "Burst"));
    EXPECT_FALSE(trigger->get_gameObject()->get_activeSelf());
    // The trigger has switched its object off, so further frames with the player still inside
    // raise nothing.
    RunFor(0.3, 0.05);
    EXPECT_EQ(1u, raised.size());

    // Switching the object on again forgets that the player was inside. The 0.1 s that follows is
    // two frames: one for the entry and one for the effect.
    trigger->get_gameObject()->SetActive(true);
    RunFor(0.1, 0.05);
    EXPECT_EQ(2u, raised.size()) << "enabled again, the player inside is a new entry";
    ObjectPool::spawned.Remove(token);
}

TEST_F(InteractiveObjectTest, APowerUpTriggerAsksTheEnteringPlayerAndAnnouncesTheActiveOneWhateverTheAnswer)
{
    // No power-up prefab is given to this form, so the level 2 asked for below cannot be reached
    // and the player stays at 0.
    ProbeForm* player = PlacePlayer("Rider", OnGround(0.0f));
    std::vector<Player*> raised;
    PowerUpTrigger::Triggered.Add([&](Player* p) { raised.push_back(p); });
    Make<PowerUpTrigger>("Boost Ring", OnGround(0.5f), [](PowerUpTrigger& t) { t.powerLevel = 2; });
    Frame(0.05);
    EXPECT_EQ(0, player->GetPowerLevel()) << "a form without a power-up refuses";
    // The event is raised although the request was refused, so a listener cannot take it as proof
    // of a higher level.
    ASSERT_EQ(1u, raised.size());
    EXPECT_EQ(player, raised[0]);
}

namespace
{
// Adds to the base fixture a record of everything spawned and a factory for doors with a leaf, two
// sounds and an opening flash. Doors start with their random extra sound turned off, so a test
// hears just the clips it expects.
class DoorTest : public InteractiveObjectTest
{
  protected:
    void SetUp() override
    {
        InteractiveObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(SoundManager::Live(), nullptr) << "level 0's sound manager";
        // A test may switch the sound off, so each one starts by switching it on.
        SoundManager::Live()->SetSoundOn(true);
        m_SpawnToken = ObjectPool::spawned.Add(
            [this](ZorvaEngine::GameObject* o)
            {
                // Both lists grow together: the same index gives the name and the object of one
                // spawn.
                m_Spawned.push_back(NameOf(o));
                m_SpawnedObjects.push_back(o);
            });
        m_Flash = NewObject("Open Flash");
        // The source object itself is parked far from the doors; what the tests count is its
        // spawns.
        m_Flash->get_transform()->set_position({-5000.0f, 2000.0f, 0.0f});
    }
    void TearDown() override
    {
        // The handler refers to this fixture, so it is removed before the base fixture is taken
        // down.
        ObjectPool::spawned.Remove(m_SpawnToken);
        InteractiveObjectTest::TearDown();
    }
    DoorTrigger* NewDoor(Vector3 at, const std::function<void(DoorTrigger&)>& more = {})
    {
        ZorvaEngine::GameObject* leaf = NewObject("Leaf");
        return Make<DoorTrigger>("Door", at,
                                 [&](DoorTrigger& d)
                                 {
                                     // The leaf is a child of the door, so its local yaw is the
                                     // swing angle whatever way the door faces.
                                     leaf->get_transform()->set_parent(d.get_transform());
                                     d.door = leaf->get_transform();
                                     d.audioSettings = SoundSourceSettings::Create();
                                     d.openSound = NewSound("Open");
                                     d.reopenSound = NewSound("Reopen");
                                     d.openPrefab = m_Flash;
                                     // A chance of 0 keeps random clips out of the sound lists the
                                     // tests compare.
                                     d.extraSoundChance = 0.0f;
                                     // The caller's changes come last, so they can override any
                                     // default set above.
                                     if (more)
                                         more(d);
                                 });
    }
    size_t Flashes() const { return static_cast<size_t>(std::count(m_Spawned.begin(), m_Spawned.end(), "Open Flash")); }
    static float LeafYaw(DoorTrigger* door) { return door->door->get_localEulerAngles().y; }

    ZorvaEngine::GameObject* m_Flash = nullptr;
    std::vector<std::string> m_Spawned;
    std::vector<ZorvaEngine::GameObject*> m_SpawnedObjects;
    GameEvent<ZorvaEngine::GameObject*>::Token m_SpawnToken = 0;
};
} // namespace

TEST_F(DoorTest, TheFirstEntryOpensWithTheSwingASecondReplaysItWithTheReopenSoundButNoSecondFlash)
{
    ProbeForm* player = PlacePlayer("Rider", OnGround(6.0f));
    std::vector<std::pair<Player*, DoorTrigger*>> entered;
    DoorTrigger::Entered.Add([&](Player* p, DoorTrigger* d) { entered.emplace_back(p, d); });
    DoorTrigger* door = NewDoor(OnGround(0.0f));
    // The player is 6 units away in this first frame, so the door settles into its shut state
    // before the entry.
    Frame(0.05);
    EXPECT_EQ(DoorTrigger::kClosed, door->state);
    EXPECT_FLOAT_EQ(180.0f, LeafYaw(door)) << "an enabled door is shut";

    MoveTo(player, OnGround(0.5f));
    Frame(0.05);
    EXPECT_EQ(DoorTrigger::kOpening, door->state);
    EXPECT_EQ(std::vector<std::string>{"Open"}, OneShots(door->audioSource));
    EXPECT_EQ(1u, Flashes());
    ASSERT_EQ(1u, entered.size());
    EXPECT_EQ(player, entered[0].first);
    // The swing runs over openDuration (0.5 s) from startAngle (-45) to openAngle (0).
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    // Makes sure the sample lies inside the swing; at either end the check of the angle would say
    // nothing about the movement between.
    ASSERT_GT(door->openTimer, 0.0f);
    ASSERT_LT(door->openTimer, 0.5f);
    // The yaw grows evenly with the timer: at 0.2 s it is -45 + 45 * 0.2 / 0.5 = -27. DeltaAngle
    // compares across the full turn, so a yaw reported as 333 matches -27.
    EXPECT_NEAR(0.0f, ZorvaEngine::Mathf::DeltaAngle(-45.0f + 45.0f * door->openTimer / 0.5f, LeafYaw(door)), 0.01f);
    RunFor(0.5, 0.05);
    EXPECT_EQ(DoorTrigger::kOpen, door->state);
    EXPECT_NEAR(0.0f, ZorvaEngine::Mathf::DeltaAngle(0.0f, LeafYaw(door)), 0.01f);

    // Leaving first makes the return a new entry; the door is fully open by then, and the swing
    // still starts over.
    MoveTo(player, OnGround(6.0f));
    Frame(0.05);
    MoveTo(player, OnGround(-0.5f));
    Frame(0.05);
    EXPECT_EQ(DoorTrigger::kOpening, door->state) << "the swing starts again";
    EXPECT_EQ((std::vector<std::string>{"Open", "Reopen"}), OneShots(door->audioSource));
    EXPECT_EQ(1u, Flashes()) << "the flash shows at the first opening only";
    EXPECT_EQ(2u, entered.size());
}

TEST_F(DoorTest, WithSoundOffNoClipPlaysAndTheExtraSoundIndexStays)
{
    struct Case
    {
        bool soundOn;
        std::vector<std::string> played;
        int32_t indexAfter;
    };
    // With sound off nothing plays and the index stays at 1. With sound on, index 1 picks Extra 1
    // after the opening clip and then moves on to 2.
    const Case cases[] = {{false, {}, 1}, {true, {"Open", "Extra 1"}, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.soundOn ? "sound on" : "sound off");
        SoundManager::Live()->SetSoundOn(c.soundOn);
        DoorTrigger* door =
            NewDoor(OnGround(0.0f),
                    [](DoorTrigger& d)
                    {
                        d.extraSounds = Sounds({NewSound("Extra 0"), NewSound("Extra 1"), NewSound("Extra 2")});
                        // A chance of 1 makes the extra sound certain, so the expected list is
                        // exact.
                        d.extraSoundChance = 1.0f;
                    });
        Frame(0.05);
        // Set after the first frame and not at 0, so the result shows that the index picks the
        // clip.
        door->extraSoundIndex = 1;
        // Opened by a direct call, since this test places no player.
        door->Open();
        EXPECT_EQ(c.played, OneShots(door->audioSource));
        EXPECT_EQ(c.indexAfter, door->extraSoundIndex);
        EXPECT_EQ(DoorTrigger::kOpening, door->state) << "the door opens either way";
        // Both doors use the same spot, so the first one is taken away before the next is made.
        ObjectPool::Despawn(door->get_gameObject());
    }
}

TEST_F(DoorTest, ABreakablePieceLeavesItsReplacementAtItsOffsetAndGoesBackToThePool)
{
    ZorvaEngine::GameObject* splinters = NewObject("Splinters");
    auto* piece = Make<BreakablePiece>("Plank", OnGround(2.0f, 1.0f),
                                       [&](BreakablePiece& p)
                                       {
                                           p.replacementPrefab = splinters;
                                           // Added to the piece's place at height 1, the offset of
                                           // 2 puts the splinters at height 3, with x unchanged.
                                           p.localOffset = Vector3(0.0f, 2.0f, 0.0f);
                                       });
    std::vector<ZorvaEngine::GameObject*> despawned;
    // The handler is in place just around Replace, so the list holds what that call sent back to
    // the pool and nothing else.
    const auto token = ObjectPool::despawned.Add([&](ZorvaEngine::GameObject* o) { despawned.push_back(o); });
    piece->Replace();
    ObjectPool::despawned.Remove(token);
    ASSERT_FALSE(m_Spawned.empty());
    EXPECT_EQ("Splinters", m_Spawned.back());
    const Vector3 at = m_SpawnedObjects.back()->get_transform()->get_position();
    EXPECT_FLOAT_EQ(OnGround(2.0f, 3.0f).x, at.x);
    EXPECT_FLOAT_EQ(3.0f, at.y) << "the offset in the piece's frame";
    EXPECT_EQ(std::vector<ZorvaEngine::GameObject*>{piece->get_gameObject()}, despawned);
}

TEST_F(DoorTest, ASkiingCharacterOpensTheDoorOnlyWhileItIsShutAndNearTheView)
{
    // A skier that is no player: its motor held still by the door.
    ZorvaEngine::GameObject* critter = NewObject("Skiing Critter");
    // The object is inactive while it is put together, so the skier starts with its motor present
    // and gravity already off.
    critter->SetActive(false);
    auto* motor = critter->AddComponent<CircleCollider>();
    motor->gravity = 0.0f;
    critter->AddComponent<Skier>();
    critter->SetActive(true);
    // A disabled motor stays where the test puts it, so each position holds for the whole frame.
    motor->set_enabled(false);
    auto place = [&](Vector3 at) { critter->get_transform()->set_position(at); };
    std::vector<Player*> entered;
    DoorTrigger::Entered.Add([&](Player* p, DoorTrigger*) { entered.push_back(p); });

    // Near the view: the skier within the door's reach (squared radii: 1 + 0.25) opens it (no player entered).
    DoorTrigger* door = NewDoor(OnGround(0.0f));
    place(OnGround(10.0f));
    Frame(0.05);
    ASSERT_EQ(DoorTrigger::kClosed, door->state);
    // 0.8 squared is 0.64, below the 1.25 allowed. The skier's rule adds the squared radii, giving
    // a reach of about 1.12, while for players the radii are added first and reach 1.5.
    place(OnGround(0.8f));
    Frame(0.05);
    EXPECT_EQ(DoorTrigger::kOpening, door->state);
    EXPECT_EQ(std::vector<std::string>{"Open"}, OneShots(door->audioSource));
    // Entered is for players, so a door opened by this skier raises no event.
    EXPECT_TRUE(entered.empty());
    // Once open the skier leaves it alone.
    RunFor(0.6, 0.05);
    ASSERT_EQ(DoorTrigger::kOpen, door->state);
    // The same leave and return that restarts the swing for a player must change nothing here,
    // because the door is no longer shut.
    place(OnGround(10.0f));
    Frame(0.05);
    place(OnGround(0.8f));
    RunFor(0.2, 0.05);
    EXPECT_EQ(DoorTrigger::kOpen, door->state);

    // Beyond the view's right edge a shut door stays shut, however close the skier.
    const float farRight = OnGround(0.0f).x + 400.0f;
    DoorTrigger* distant = NewDoor({farRight, 0.5f, 0.0f});
    // The offset of 0.8 is the one that opened the first door, so the distance from the view is
    // what keeps this one shut.
    place({farRight + 0.8f, 0.5f, 0.0f});
    RunFor(0.2, 0.05);
    EXPECT_EQ(DoorTrigger::kClosed, distant->state);
}

TEST_F(DoorTest, AMountedPlayerOfAListedMountTakesAHitAndBreaksThePieceAndTheEntryIsStillAnnounced)
{
    // Spawn protection is set to 0 so that it cannot shield the rider from the hit shortly after
    // spawning.
    auto* mounted =
        NewForm<PlayerSkierMounted>("Yeti Ride", [](PlayerSkierMounted& p) { p.spawnProtectionTime = 0.0f; });
    auto* rider = dynamic_cast<PlayerSkierMounted*>(Spawn(mounted, OnGround(8.0f)));
    ASSERT_NE(rider, nullptr);
    Hold(rider);
    // The key is read from the spawned rider, so the door's list names exactly this mount without
    // the test spelling it out.
    const std::string key = flowtext::Utf8(rider->GetFormKey());
    ZorvaEngine::GameObject* splinters = NewObject("Splinters");
    DoorTrigger* door = NewDoor(OnGround(0.0f),
                                [&](DoorTrigger& d)
                                {
                                    // The matching key comes second, so the door has to look
                                    // through the list and not just at its first entry.
                                    d.breakingMounts = Texts({"sled", key.c_str()});
                                    ZorvaEngine::GameObject* planks = NewObject("Planks");
                                    d.breakablePiece = planks->AddComponent<BreakablePiece>();
                                    d.breakablePiece->replacementPrefab = splinters;
                                });
    // Fetched before the entry, because breaking the piece takes its object out of play.
    ZorvaEngine::GameObject* planks = door->breakablePiece->get_gameObject();
    std::vector<std::pair<Player*, Player*>> changed;
    const auto changedToken = Player::FormChanged.Add([&](Player* a, Player* b) { changed.emplace_back(a, b); });
    std::vector<Player*> entered;
    const auto enteredToken = DoorTrigger::Entered.Add([&](Player* p, DoorTrigger*) { entered.push_back(p); });
    Frame(0.05);
    MoveTo(rider, OnGround(0.5f));
    Frame(0.05);
    // The handlers hold this test's lists: later tests must not reach them.
    Player::FormChanged.Remove(changedToken);
    DoorTrigger::Entered.Remove(enteredToken);
    // The hit shows as one change of form, with the rider as the form that was left.
    ASSERT_EQ(1u, changed.size()) << "the hit slows the rider";
    EXPECT_EQ(rider, changed[0].first);
    EXPECT_EQ(1u, std::count(m_Spawned.begin(), m_Spawned.end(), "Splinters")) << "the piece is replaced";
    EXPECT_FALSE(IsLive(planks));
    // The entry names the rider that touched the door, even though the hit has changed its form.
    EXPECT_EQ(std::vector<Player*>{rider}, entered);
}
