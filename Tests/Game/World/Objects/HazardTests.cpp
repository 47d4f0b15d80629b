// Hazards and hazard zones in the player loop: who is hit, the bounds of the reach, the box variants, the
// breakable obstacle and what a hazard does to itself after a hit.

#include "Game/World/Hazard.h"
#include "Tests/Game/World/Objects/WorldObjectTestSupport.h"

#include <algorithm>
#include <utility>

namespace
{
// Fixture that records each announced hit as a pair of player and hazard. The announcement is kept
// apart from the hit the form takes, which goes to the call log, because a hazard can cause the
// first without the second, as a freezing one does.
class HazardTest : public WorldObjectTest
{
  protected:
    void SetUp() override
    {
        WorldObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // The middle argument is not recorded. The cast gives null if the reference is not a
        // Hazard.
        m_Token = Player::HazardHit.Add([this](Player* hit, Player*, HazardRef* hazard)
                                        { m_Hits.emplace_back(hit, dynamic_cast<Hazard*>(hazard)); });
    }
    void TearDown() override
    {
        // The event is static and its handler holds this fixture, so it has to go before the
        // fixture does, or a later test's hit would call into a destroyed object.
        Player::HazardHit.Remove(m_Token);
        WorldObjectTest::TearDown();
    }
    // Hits (speed loss 5, flags 1) the test forms took since the log was cleared.
    static size_t TakenHits() { return StandInCallLog::Count("Probe.TakeHit 5 1"); }

    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the token needs a defined
    // value for the case that the handler was never added.
    GameEvent<Player*, Player*, HazardRef*>::Token m_Token = 0;
    std::vector<std::pair<Player*, Hazard*>> m_Hits;
};
} // namespace

// A hazard spends its frame on one player, the first registered, even with another in reach. There
// is no pause after a hit, so a hazard that stays in place hits again on the next frame.
TEST_F(HazardTest, OfTwoPlayersInsideACircleHazardOnlyTheFirstIsHitEachFrame)
{
    // Both stand 0.3 from the centre, on opposite sides, so distance does not decide who is hit.
    ProbeForm* first = PlacePlayer("First", OnGround(0.3f));
    PlacePlayer("Second", OnGround(-0.3f), PlayerType::Companion);
    // Asking for NotRegistered returns the main player and the companion together, so here it
    // stands for players of every type.
    ASSERT_EQ(2u, PlayerManager::GetPlayers(PlayerType::NotRegistered).size());
    auto* rock = Make<CircleHazard>("Rock", OnGround(0.0f),
                                    [](CircleHazard& h)
                                    {
                                        h.hitAction = 0;
                                        h.radius = 1.0f;
                                    });
    StandInCallLog::Clear();
    Frame(0.05);
    EXPECT_EQ(1u, TakenHits()) << "one hit in the frame";
    ASSERT_EQ(1u, m_Hits.size());
    EXPECT_EQ(first, m_Hits[0].first);
    EXPECT_EQ(rock, m_Hits[0].second);
    Frame(0.05);
    EXPECT_EQ(2u, TakenHits()) << "a player that stays inside is hit again every frame";
    EXPECT_TRUE(rock->get_gameObject()->get_activeSelf()) << "hit action 0 stays in place";
}

TEST_F(HazardTest, ACircleReachIsStrictAndABoxIncludesItsEdges)
{
    struct Case
    {
        const char* what;
        bool box;
        float dx, dy;
        bool hit;
    };
    // Circle: radius 1 plus the motor's 0.5. Box: 2 x 1, the player's radius plays no part.
    const Case cases[] = {{"circle, exactly at the reach", false, 1.5f, 0.0f, false},
                          {"circle, just inside", false, 1.25f, 0.0f, true},
                          {"box, on the right edge", true, 1.0f, 0.0f, true},
                          {"box, on the top edge", true, 0.0f, 0.5f, true},
                          {"box, just outside", true, 1.25f, 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case registers its own rider, so the one from the case before must be forgotten or
        // it could take the frame's only hit.
        PlayerManager::ResetForTests();
        ProbeForm* player = PlacePlayer("Rider", OnGround(c.dx, 0.5f + c.dy));
        Hazard* hazard = nullptr;
        if (c.box)
            hazard = Make<BoxHazard>("Box", OnGround(0.0f),
                                     [](BoxHazard& h)
                                     {
                                         h.width = 2.0f;
                                         h.height = 1.0f;
                                     });
        else
            hazard = Make<CircleHazard>("Circle", OnGround(0.0f));
        StandInCallLog::Clear();
        Frame(0.05);
        EXPECT_EQ(c.hit ? 1u : 0u, TakenHits());
        EXPECT_EQ(c.hit, !hazard->get_gameObject()->get_activeSelf()) << "hit action 1 deactivates";
        // Both objects go at the end of the case, so that the next one meets only its own hazard
        // and player.
        ObjectPool::Despawn(player->get_gameObject());
        ZorvaEngine::Object::Destroy(hazard->get_gameObject());
    }
}

TEST_F(HazardTest, TheBoxVariantsAskForAFreezeOrASnowballAndASnowBoxHitsWhenThePlayerCannotRoll)
{
    ProbeForm* frozen = NewForm<ProbeForm>("Frozen Rider");
    PlacePlayer("Rider", OnGround(0.0f), PlayerType::Main,
                [&](ProbeForm& p) { p.frozenForm = frozen->get_gameObject(); });
    // Hit action 0 keeps the box active, so it is still there in the second half. That half
    // therefore looks only for the freeze and does not count hits.
    Make<SnowBox>("Snow Drift", OnGround(0.0f), [](SnowBox& h) { h.hitAction = 0; });
    StandInCallLog::Clear();
    Frame(0.05);
    EXPECT_EQ(1u, TakenHits()) << "the test form cannot become a snowball";

    Make<FreezeBox>("Ice Sheet", OnGround(0.0f), [](FreezeBox& h) { h.hitAction = 0; });
    StandInCallLog::Clear();
    Frame(0.05);
    EXPECT_TRUE(StandInCallLog::Has("Probe.Freeze"));
    ASSERT_TRUE(IsLive(Player::current));
    EXPECT_EQ("Frozen Rider", NameOf(Player::current->get_gameObject())) << "the freeze changed the form";
}

// The zone asks for the freeze itself, on every frame; the hazard with the freezing kind goes
// through the player's reaction instead, which freezes and takes no normal hit.
TEST_F(HazardTest, AFreezeZoneAsksEveryFrameAndAFreezingKindFreezesThroughThePlayersReaction)
{
    PlacePlayer("Rider", OnGround(0.0f));
    auto* zone = Make<FreezeZone>("Cold Air", OnGround(0.0f));
    StandInCallLog::Clear();
    // Three frames of 0.05. The rider has no frozen form to change into, so it stays as it is and
    // is asked each time.
    RunFor(0.15, 0.05);
    EXPECT_EQ(3u, StandInCallLog::Count("Probe.Freeze"));
    // Switched off so that the freeze counted next can only come from the icicle.
    zone->get_gameObject()->SetActive(false);

    Make<CircleHazard>("Icicle", OnGround(0.0f), [](CircleHazard& h) { h.kind = flowtext::Str("freeze"); });
    StandInCallLog::Clear();
    Frame(0.05);
    EXPECT_EQ(1u, StandInCallLog::Count("Probe.Freeze"));
    EXPECT_EQ(0u, TakenHits());
    // The list was never cleared, so a single entry also shows that the zone's three requests were
    // not announced as hits.
    ASSERT_EQ(1u, m_Hits.size()) << "the reaction is still announced";
}

TEST_F(HazardTest, AHitShowsTheEffectAndTheHitObjectAndDespawnsWithHitActionTwo)
{
    PlacePlayer("Rider", OnGround(0.0f));
    ZorvaEngine::GameObject* puff = NewObject("Puff");
    ZorvaEngine::GameObject* shards = NewObject("Shards");
    std::vector<std::string> spawned;
    const auto t1 = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(NameOf(o)); });
    std::vector<ZorvaEngine::GameObject*> despawned;
    const auto t2 = ObjectPool::despawned.Add([&](ZorvaEngine::GameObject* o) { despawned.push_back(o); });
    // Made 4 away, out of reach, so the state after waking can be checked before anything is hit.
    // Moving it onto the rider then sets off the hit in the next frame.
    auto* hazard = Make<CircleHazard>("Crate", OnGround(4.0f),
                                      [&](CircleHazard& h)
                                      {
                                          h.hitEffect = puff;
                                          h.hitObject = shards;
                                          h.hitAction = Hazard::kHitDespawns;
                                      });
    EXPECT_FALSE(shards->get_activeSelf()) << "enabling the hazard hides its hit object";
    EXPECT_EQ(1, hazard->amount) << "the default amount";
    // Taken before the hit, because the hazard is despawned by it; afterwards the pointer is only
    // compared.
    ZorvaEngine::GameObject* object = hazard->get_gameObject();
    hazard->get_transform()->set_position(OnGround(0.0f));
    Frame(0.05);
    EXPECT_EQ(1u, std::count(spawned.begin(), spawned.end(), "Puff"));
    EXPECT_EQ(1u, std::count(despawned.begin(), despawned.end(), object)) << "handed to the pool";
    EXPECT_TRUE(shards->get_activeSelf());
    // Both handlers write to local lists, so they are removed before those go out of scope.
    ObjectPool::spawned.Remove(t1);
    ObjectPool::despawned.Remove(t2);
}

TEST_F(HazardTest, ABreakableObstacleBreaksOnlyForTheListedIdentifiers)
{
    // Placed right at the fence, so only its identifier can keep the fence whole.
    ProbeForm* skier = PlacePlayer("skier", OnGround(0.0f));
    ZorvaEngine::GameObject* debris = NewObject("Debris");
    std::vector<std::string> spawned;
    const auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(NameOf(o)); });
    auto* fence = Make<BreakableObstacle>("Fence", OnGround(0.0f),
                                          [&](BreakableObstacle& o)
                                          {
                                              o.breakPrefab = debris;
                                              o.breakerKinds = Texts({"yeti", "sled"});
                                              o.offset = Vector3(0.5f, 0.0f, 0.0f);
                                          });
    RunFor(0.2, 0.05);
    EXPECT_TRUE(fence->get_gameObject()->get_activeSelf()) << "a skier is not listed, however close";
    EXPECT_EQ(0u, std::count(spawned.begin(), spawned.end(), "Debris")) << "the level's own spawns do not count";

    // At 1.9 the yeti is 1.9 from the fence's own position but only 1.4 from the position moved by
    // the offset of 0.5, so the break shows which point the reach is measured from.
    PlacePlayer("yeti", OnGround(1.9f), PlayerType::Companion);
    Frame(0.05);
    EXPECT_FALSE(IsLive(fence)) << "the reach counts from position + offset; a plain object leaves the pool destroyed";
    EXPECT_EQ(1u, std::count(spawned.begin(), spawned.end(), "Debris"));
    (void)skier;
    ObjectPool::spawned.Remove(token);
}
