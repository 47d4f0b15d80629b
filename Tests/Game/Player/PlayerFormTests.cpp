// Changes of player form: keeping the player type and attachments, the detach effect of a refused one,
// mounting and the loss of a carried layer, the carried-layer limit and the carried layer's own name.

#include "Game/World/Terrain/ObjectPool.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

namespace
{
class PlayerFormTest : public SlopePlayerTest
{
  protected:
    // A form prefab with one attach point for attachments of the kinds.
    PlayerSkier* FormWithNode(const char* name, int32_t kinds, const std::function<void(PlayerSkier&)>& configure = {})
    {
        return NewForm(name,
                       [&](PlayerSkier& p)
                       {
                           // The node needs its owning form as parent, so it is made inside the
                           // configuration, before the form wakes.
                           p.attachNodes = Nodes({NewNode(&p, "Head", kinds)});
                           // An empty std::function throws when called, so the default argument
                           // has to be tested first. Running the caller's part last lets it
                           // override the attach points.
                           if (configure)
                               configure(p);
                       });
    }
    // Mount and TryMount take a transform instead of a position, so each place needs an object of
    // its own.
    ZorvaEngine::Transform* SpawnPoint(Vector3 at)
    {
        ZorvaEngine::GameObject* point = NewObject("Spawn Point");
        point->get_transform()->set_position(at);
        return point->get_transform();
    }
};
} // namespace

// Runs two changes in a row. The first keeps velocity and announces itself; the second overrides
// the velocity and stays silent. The attachments are compared after the first.
TEST_F(PlayerFormTest, AChangeKeepsThePlayerTypeAndTheAttachmentsAndARefusedOneShowsItsDetachEffect)
{
    // This form accepts kind 1 alone, while the starting form below also accepts kind 2. The hat
    // therefore moves over, and the wand fits the old form but finds no place on the new one.
    PlayerSkier* next = FormWithNode("Next", 1 << 1);
    PlayerSkier* prefab = NewForm("Skier",
                                  [&](PlayerSkier& p) {
                                      p.attachNodes = Nodes({NewNode(&p, "Head", 1 << 1), NewNode(&p, "Hand", 1 << 2)});
                                  });
    Player* player = Spawn(prefab, OnGround(0.0f, 3.0f));
    ASSERT_NE(player, nullptr);
    Attachment* hat = NewAttachment("Hat", 1);
    Attachment* wand = NewAttachment("Wand", 2);
    ZorvaEngine::GameObject* sparks = NewObject("Sparks");
    wand->detachEffect = sparks;
    ASSERT_NE(player->TryAttach(hat, false), nullptr);
    ASSERT_NE(player->TryAttach(wand, false), nullptr);
    EXPECT_TRUE(player->HasAttachmentNamed(flowtext::Str("Wand")));

    // The listeners are added after the spawn and the attaching, so the lists and counters hold
    // what the change itself causes.
    std::vector<std::pair<Player*, Player*>> replaced;
    auto t1 = PlayerManager::PlayerReplaced.Add([&](Player* a, Player* b) { replaced.emplace_back(a, b); });
    int transformed = 0;
    auto t2 = Player::Transformed.Add([&](Player*, Player*) { ++transformed; });
    std::vector<ZorvaEngine::GameObject*> spawned;
    // The pool reports every object it spawns, not just effects, so the check further down
    // searches the list for a name that starts with Sparks.
    auto t3 = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(o); });
    player->motor->velocity = Vector3(4.0f, 0.0f, 0.0f);

    // The zero vector means no velocity override, so the 4 set above carries over. The last
    // argument decides whether Transformed is raised: true here, false in the second change.
    Player* changed = player->ChangeForm(next->get_gameObject(), player->get_transform()->get_position(),
                                         ZorvaEngine::Quaternion::get_identity(), false, Vector3(0.0f, 0.0f, 0.0f),
                                         nullptr, false, true);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(PlayerType::Main, PlayerManager::GetPlayerType(changed));
    EXPECT_EQ(Player::current, changed);
    ASSERT_EQ(1u, replaced.size());
    EXPECT_EQ(replaced[0].first, player);
    EXPECT_EQ(replaced[0].second, changed);
    EXPECT_EQ(1, transformed);
    EXPECT_TRUE(changed->HasAttachmentNamed(flowtext::Str("Hat")));
    EXPECT_FALSE(changed->HasAttachmentNamed(flowtext::Str("Wand")));
    EXPECT_FLOAT_EQ(4.0f, changed->motor->velocity.x) << "the velocity is kept without an override";
    const bool effectShown = std::any_of(spawned.begin(), spawned.end(),
                                         [&](ZorvaEngine::GameObject* o) { return NameOf(o).rfind("Sparks", 0) == 0; });
    EXPECT_TRUE(effectShown) << "the refused attachment's detach effect";

    // An override is turned by the new rotation.
    const auto turn = ZorvaEngine::Quaternion::AngleAxis(90.0f, Vector3(0.0f, 0.0f, 1.0f));
    // A turn of 90 degrees about z takes the override (2, 0, 0) to (0, 2, 0), which is why x is
    // expected near 0 and y near 2.
    Player* again = changed->ChangeForm(next->get_gameObject(), changed->get_transform()->get_position(), turn, false,
                                        Vector3(2.0f, 0.0f, 0.0f), nullptr, false, false);
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(0.0f, again->motor->velocity.x, 1e-4f);
    EXPECT_NEAR(2.0f, again->motor->velocity.y, 1e-4f);
    EXPECT_EQ(1, transformed) << "not announced";
    PlayerManager::PlayerReplaced.Remove(t1);
    Player::Transformed.Remove(t2);
    ObjectPool::spawned.Remove(t3);
}

// Follows one rider through a round trip: mounting turns it into the first carried layer of the
// mount, and losing that layer brings the rider's form back with what the mount had gathered
// meanwhile.
TEST_F(PlayerFormTest, MountingCarriesTheOldFormAndLosingTheLayerRestoresIt)
{
    PlayerSkier* riderPrefab = nullptr;
    CarriedLayer* riderLayer = nullptr;
    PlayerSkier* mountPrefab = FormWithNode("Mount", 1 << 1,
                                            [](PlayerSkier& p)
                                            {
                                                // The restored rider's protection timer is expected
                                                // to equal this value, so the recovery time comes
                                                // from the form that lost the layer, not from the
                                                // rider.
                                                p.recoveryTime = 2.5f;
                                                // The default limit is one layer, and the rider's
                                                // own layer uses that up. Two leaves room for the
                                                // extra layer added later.
                                                p.maxCarriedLayers = 2;
                                                p.trailSpacing = 0.5f;
                                                p.trailLength = 10.0f;
                                            });
    PlayerSkier* spare = NewForm("Spare");
    CarriedLayer* spareLayer = NewLayerPrefab("Spare layer", spare, 1.0f);
    riderPrefab =
        FormWithNode("Rider", 1 << 1, [&](PlayerSkier& p) { p.mountableForms = ArrayOf<Player>({mountPrefab}); });
    riderLayer = NewLayerPrefab("Rider layer", riderPrefab, 1.0f);
    // The rider prefab and its layer prefab point at each other, so one link has to be set after
    // both exist.
    riderPrefab->layerPrefab = riderLayer;

    // The prefabs have no gravity, so forms spawned 3 above the ground stay in the air and no
    // landing disturbs the velocities compared below.
    Player* rider = Spawn(riderPrefab, OnGround(0.0f, 3.0f));
    ASSERT_NE(rider, nullptr);
    int mounted = 0;
    auto token = Player::Mounted.Add([&](Player*) { ++mounted; });
    // A form that is not mountable is refused.
    EXPECT_EQ(nullptr, rider->Mount(spare, SpawnPoint(OnGround(1.0f, 3.0f))));
    Player* mount = rider->Mount(mountPrefab, SpawnPoint(OnGround(1.0f, 3.0f)));
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(1, mounted);
    EXPECT_EQ(Player::current, mount);
    ASSERT_EQ(1u, mount->carriedLayers.size());
    EXPECT_TRUE(mount->HasAttachmentNamed(flowtext::Str("Rider layer"))) << "a carried layer's own name";
    EXPECT_FALSE(mount->HasAttachmentNamed(flowtext::Str("Nobody")));

    // A second layer and an attachment ride along.
    CarriedLayer* extra =
        ObjectPool::SpawnComponent(spareLayer, OnGround(-2.0f, 3.0f), ZorvaEngine::Quaternion::get_identity());
    ASSERT_NE(extra, nullptr);
    // The list takes live layers, hence the spawn from the pool above; the very same object is
    // looked for on the restored rider.
    mount->AddCarriedLayers({extra});
    ASSERT_NE(mount->TryAttach(NewAttachment("Hat", 1), false), nullptr);
    // Lets the layers take their places on the trail. The velocity is set after these frames, so
    // the position read next is still the one the layer has when it is lost.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.02);
    mount->motor->velocity = Vector3(3.0f, 0.0f, 0.0f);
    // Copied now because LoseCarriedLayer turns this layer back into a player, which should appear
    // at this place.
    const Vector3 layerPlace = mount->carriedLayers.front()->get_transform()->get_position();

    // The front layer is the rider's, so its form returns. Velocity, attachments and the remaining
    // layer pass from the mount to it.
    Player* restored = mount->LoseCarriedLayer();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Player::current, restored);
    EXPECT_EQ(NameOf(restored->get_gameObject()).rfind("Rider", 0), 0u);
    EXPECT_NEAR(layerPlace.x, restored->get_transform()->get_position().x, 0.1f);
    EXPECT_FLOAT_EQ(3.0f, restored->motor->velocity.x);
    // The hat moves over because the rider's attach point accepts kind 1 just as the mount's does.
    EXPECT_TRUE(restored->HasAttachmentNamed(flowtext::Str("Hat")));
    ASSERT_EQ(1u, restored->carriedLayers.size());
    EXPECT_EQ(restored->carriedLayers.front(), extra);
    EXPECT_FLOAT_EQ(2.5f, restored->protectionTimer);
    EXPECT_TRUE(restored->IsProtected());
    Player::Mounted.Remove(token);
}

TEST_F(PlayerFormTest, WithOneCarriedLayerAllowedAPlayerCarryingOneCannotMount)
{
    PlayerSkier* mountPrefab = NewForm("Mount");
    PlayerSkier* riderPrefab =
        NewForm("Rider", [&](PlayerSkier& p) { p.mountableForms = ArrayOf<Player>({mountPrefab}); });
    riderPrefab->layerPrefab = NewLayerPrefab("Rider layer", riderPrefab, 1.0f);
    // The mount form lists itself as mountable and has a layer of its own, so the second TryMount
    // is refused for the layer limit and not for the form.
    mountPrefab->mountableForms = ArrayOf<Player>({mountPrefab});
    mountPrefab->layerPrefab = NewLayerPrefab("Mount layer", mountPrefab, 1.0f);
    Attachment* offer = NewAttachment("Saddle", 3);
    // TryMount finds the form to mount through this list of the offered attachment, where Mount is
    // given the form directly.
    offer->mountForms = ArrayOf<ZorvaEngine::GameObject>({mountPrefab->get_gameObject()});

    Player* rider = Spawn(riderPrefab, OnGround(0.0f, 3.0f));
    ASSERT_NE(rider, nullptr);
    Player* mount = rider->TryMount(offer, SpawnPoint(OnGround(1.0f, 3.0f)));
    ASSERT_NE(mount, nullptr);
    ASSERT_EQ(1u, mount->carriedLayers.size());
    EXPECT_EQ(1, mount->maxCarriedLayers);
    EXPECT_EQ(nullptr, mount->TryMount(offer, SpawnPoint(OnGround(2.0f, 3.0f))));
    // A cooldown refuses mounts too.
    Player* fresh = Spawn(riderPrefab, OnGround(4.0f, 3.0f));
    // This rider carries no layer and made the same mount possible above, so the cooldown is what
    // stands in the way.
    fresh->cooldownTimer = 1.0f;
    EXPECT_EQ(nullptr, fresh->TryMount(offer, SpawnPoint(OnGround(5.0f, 3.0f))));
    EXPECT_EQ(nullptr, fresh->TryAttach(NewAttachment("Hat", 1), true));
}
