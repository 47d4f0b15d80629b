// The overhang builder through the real player loop: it grows over several frames as the slope is generated,
// its top is ground a character motor lands on, its profile on flat ground, the stored fill chance, and a
// band without collider raise.

#include "Game/Player/CircleCollider.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

#include <cmath>

namespace
{
class OverhangTest : public TerrainPlayerTest
{
  protected:
    // An overhang at x on the slope, configured before it wakes.
    OverhangBuilder* NewOverhang(float x, const std::function<void(OverhangBuilder&)>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject("Overhang");
        object->SetActive(false);
        object->get_transform()->set_position({x, 0.0f, 0.0f});
        auto* overhang = object->AddComponent<OverhangBuilder>();
        if (configure)
            configure(*overhang);
        object->SetActive(true);
        return overhang;
    }
    // Moves the camera along +x a frame at a time until the overhang is finished.
    void BuildOut(OverhangBuilder* overhang, float fromX, int* frames = nullptr)
    {
        int count = 0;
        for (float x = fromX; !overhang->finished && count < 2000; x += 1.0f, ++count)
        {
            PlaceCamera(x, 0.0f);
            Frame(1.0 / 60.0);
        }
        if (frames != nullptr)
            *frames = count;
    }
};
} // namespace

TEST_F(OverhangTest, ItGrowsOverSeveralFramesAndItsTopIsGroundAMotorLandsOn)
{
    PlaceCamera(0.0f, 0.0f);
    TerrainWorld* world = FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 40; });
    OverhangBuilder* overhang = NewOverhang(10.0f);
    ASSERT_EQ(1u, world->pieces.size()) << "registered with its world when enabled";
    Frame(1.0 / 60.0);
    const int32_t early = overhang->edgePointCount;
    EXPECT_GT(early, 0);
    EXPECT_FALSE(overhang->finished) << "the ground ahead is not generated yet";
    int frames = 0;
    BuildOut(overhang, 0.0f, &frames);
    ASSERT_TRUE(overhang->finished);
    EXPECT_GT(frames, 5);
    EXPECT_GT(overhang->edgePointCount, early);
    EXPECT_EQ(overhang->columnCount - overhang->rampUpColumns - overhang->rampDownColumns + 1,
              overhang->edgePointCount);

    // Flat ground: a deck column at full thickness stands 20 above the ground, its underside 7 to 13 above.
    for (int32_t i = 60; i < overhang->edgePointCount - 30; ++i)
    {
        EXPECT_NEAR(20.0f, overhang->topPoints[static_cast<size_t>(i)].y, 1e-3f) << i;
        const float under = overhang->undersidePoints[static_cast<size_t>(i)].y;
        EXPECT_TRUE(under >= 7.0f - 1e-3f && under <= 13.0f + 1e-3f) << i;
    }
    // The ramp: column 5 stands at (1/2)^1.25 of the underside height.
    EXPECT_NEAR(std::pow(0.5f, 1.25f) * 10.0f,
                overhang->backWall.vertices != nullptr ? (*overhang->backWall.vertices)[15].y : 0.0f, 1e-3f);

    // A motor dropped over the deck lands on its top.
    const float x = overhang->topPoints[60].x + 0.5f;
    PlaceCamera(x, 20.0f);
    ZorvaEngine::GameObject* object = NewObject("Motor");
    object->SetActive(false);
    object->get_transform()->set_position({x, 23.0f, 0.0f});
    auto* motor = object->AddComponent<CircleCollider>();
    object->SetActive(true);
    bool landed = false;
    for (int frame = 0; frame < 100 && !landed; ++frame)
    {
        Frame(0.02);
        landed = motor->IsGrounded();
    }
    ASSERT_TRUE(landed);
    EXPECT_GT(motor->physicsPosition.y, 19.0f) << "on the deck, not on the slope below";
    float y = 0.0f;
    ASSERT_TRUE(world->SampleGround(x, y));
    EXPECT_NEAR(20.0f, y, 1e-3f) << "the world samples the overhang's top as its ground";

    overhang->set_enabled(false);
    EXPECT_TRUE(world->pieces.empty());
}

TEST_F(OverhangTest, AFailedFillRaisesTheStoredChanceByAStepAndTheNextOverhangFillsAndResetsIt)
{
    PlaceCamera(0.0f, 0.0f);
    FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 300; });
    PlacementManager* manager = NewMainPlacementManager();
    SpawnSet* fill = NewSpawnSet("Fill", {NewObject("Crystal")});
    scripthost::ManagedString* key = flowtext::Str(OverhangBuilder::kFillChanceKey);
    // Stored -1: this pass runs with chance -0.5, so it never fills.
    ZorvaEngine::PlayerPrefs::SetFloat(key, -1.0f);
    OverhangBuilder* first = NewOverhang(10.0f, [&](OverhangBuilder& o) { o.fillSet = fill; });
    BuildOut(first, 0.0f);
    ASSERT_TRUE(first->finished);
    EXPECT_FLOAT_EQ(-0.5f, ZorvaEngine::PlayerPrefs::GetFloat(key));
    EXPECT_EQ(0, manager->CountActive(*manager->GetSetState(fill)));
    // Stored 0.5: the next pass runs with chance 1 and always fills.
    ZorvaEngine::PlayerPrefs::SetFloat(key, 0.5f);
    OverhangBuilder* second = NewOverhang(10.0f, [&](OverhangBuilder& o) { o.fillSet = fill; });
    BuildOut(second, 0.0f);
    ASSERT_TRUE(second->finished);
    EXPECT_FLOAT_EQ(0.0f, ZorvaEngine::PlayerPrefs::GetFloat(key));
    EXPECT_GT(manager->CountActive(*manager->GetSetState(fill)), 0);
}

TEST_F(OverhangTest, WithoutColliderRaiseTheBandIsFlatAndHasNoExtensionColumns)
{
    struct Case
    {
        float raise;
        int32_t extraColumns;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{2.0f, 4}})
    {
        SCOPED_TRACE(c.raise);
        TerrainWorld::ResetForTests();
        PlaceCamera(0.0f, 0.0f);
        FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 300; });
        OverhangBuilder* overhang = NewOverhang(10.0f,
                                                [&](OverhangBuilder& o)
                                                {
                                                    o.colliderRaise = c.raise;
                                                    o.startExtension = 2;
                                                    o.endExtension = 2;
                                                });
        const int32_t n = overhang->columnCount - overhang->rampUpColumns - overhang->rampDownColumns;
        EXPECT_EQ((n + c.extraColumns + 1) * 2, overhang->band.Length());
        EXPECT_EQ(static_cast<size_t>(n + c.extraColumns + 1), overhang->topPoints.size());
        BuildOut(overhang, 0.0f);
        ASSERT_TRUE(overhang->finished);
        float height = 0.0f;
        for (int32_t v = 0; v + 1 < overhang->band.Length(); v += 2)
            height = std::max(height, (*overhang->band.vertices)[v].y - (*overhang->band.vertices)[v + 1].y);
        EXPECT_NEAR(c.raise, height, 1e-3f);
        overhang->get_gameObject()->SetActive(false);
    }
}
