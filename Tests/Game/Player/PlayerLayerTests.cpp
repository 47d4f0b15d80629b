// Carried layers along the player's trail: each follows the one in front of it at its spacing, a connector
// sits midway, and dropping the layers leaves their effects; losing the outermost one with
// discardLayersOnRestore despawns the others.

#include "Game/World/Terrain/ObjectPool.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

namespace
{
// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class PlayerLayerTest : public SlopePlayerTest
{
};
} // namespace

// With the player at x, the sled is expected near x - 2, the dog near x - 3.5 and the rope near x
// - 1. The tolerance of 0.3 allows for the trail's coarse spacing.
TEST_F(PlayerLayerTest, LayersFollowAlongTheTrailAtTheirSpacingWithTheConnectorMidway)
{
    PlayerSkier* form = NewForm("Rider");
    CarriedLayer* sled = NewLayerPrefab("Sled", form, 2.0f);
    ZorvaEngine::GameObject* rope = NewObject("Rope");
    // The rope is a child of the sled, so placing it midway has to work in world space, after the
    // sled itself has moved.
    rope->get_transform()->set_parent(sled->get_transform());
    sled->connector = rope->get_transform();
    CarriedLayer* dog = NewLayerPrefab("Dog", form, 1.5f);
    PlayerSkier* prefab = NewForm("Skier",
                                  [&](PlayerSkier& p)
                                  {
                                      p.trailSpacing = 0.5f;
                                      // The two layers need 2 + 1.5 = 3.5 of trail behind the
                                      // player, so a length of 10 holds both with room to spare.
                                      p.trailLength = 10.0f;
                                      p.maxCarriedLayers = 2;
                                      p.startingLayers = ArrayOf<CarriedLayer>({sled, dog});
                                  });
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(2u, player->carriedLayers.size());
    player->motor->velocity = Vector3(10.0f, 0.0f, 0.0f);
    // 50 frames of 0.02 s at a speed of 10 cover about 10 units, enough for both layers to be on
    // travelled trail and no longer at their starting places.
    for (int frame = 0; frame < 50; ++frame)
        Frame(0.02);
    const Vector3 p = player->get_transform()->get_position();
    const Vector3 first = player->carriedLayers[0]->get_transform()->get_position();
    const Vector3 second = player->carriedLayers[1]->get_transform()->get_position();
    EXPECT_NEAR(p.x - 2.0f, first.x, 0.3f);
    EXPECT_NEAR(p.y, first.y, 0.05f);
    EXPECT_NEAR(first.x - 1.5f, second.x, 0.3f);
    // Read through the spawned layer, whose connector is its own; the rope made above belongs to
    // the prefab.
    const Vector3 connector = player->carriedLayers[0]->connector->get_position();
    EXPECT_NEAR((p.x + first.x) * 0.5f, connector.x, 0.3f);
    EXPECT_NEAR(second.x, player->GetAnchorPosition().x, 1e-4f) << "the last layer anchors the camera";

    std::vector<std::string> spawned;
    auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(NameOf(o)); });
    sled->dropEffect = NewObject("Sled Bits");
    // The live sled was spawned before the prefab had an effect, so the effect has to be set on it
    // directly.
    player->carriedLayers[0]->dropEffect = sled->dropEffect;
    player->DropCarriedLayers();
    EXPECT_TRUE(player->carriedLayers.empty());
    // One effect is expected for two dropped layers, because the dog has none.
    EXPECT_EQ(1, std::count_if(spawned.begin(), spawned.end(),
                               [](const std::string& n) { return n.rfind("Sled Bits", 0) == 0; }));
    ObjectPool::spawned.Remove(token);
}

// The rider's layer is first in the list and becomes the restored form; the spare behind it would
// otherwise be handed on, as the mounting test shows.
TEST_F(PlayerLayerTest, DiscardingLayersOnRestoreKeepsOnlyTheRestoredForm)
{
    PlayerSkier* rider = NewForm("Rider");
    CarriedLayer* riderLayer = NewLayerPrefab("Rider layer", rider, 1.0f);
    CarriedLayer* spare = NewLayerPrefab("Spare layer", rider, 1.0f);
    PlayerSkier* prefab = NewForm("Mount",
                                  [&](PlayerSkier& p)
                                  {
                                      p.maxCarriedLayers = 2;
                                      p.discardLayersOnRestore = true;
                                      p.startingLayers = ArrayOf<CarriedLayer>({riderLayer, spare});
                                  });
    Player* mount = Spawn(prefab, OnGround(0.0f, 3.0f));
    ASSERT_NE(mount, nullptr);
    ASSERT_EQ(2u, mount->carriedLayers.size());
    // Kept now, since the restored form's list is empty and offers no way to reach this layer
    // afterwards.
    CarriedLayer* other = mount->carriedLayers[1];
    Player* restored = mount->LoseCarriedLayer();
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->carriedLayers.empty());
    // A frame is stepped before the check, so it does not depend on the despawn taking effect
    // within the call.
    Frame(0.02);
    EXPECT_FALSE(other->get_gameObject()->get_activeSelf()) << "back in the pool";
    // A player without layers has none to lose.
    EXPECT_EQ(nullptr, restored->LoseCarriedLayer());
}
