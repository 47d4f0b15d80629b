// The navigation sample's obstacles in the shipped program's process (EngineSampleTests.cpp runs the sample's
// agents and holds its frame against References/navigation.png): the orange box carves its place out of the
// mesh and the red agent, whose straight way to the link runs through it, walks around it; every time the box
// jumps, and when it is disabled, the place it left is walkable again at the next frame while its new place is
// cut. The violet box is an obstacle of the crowd, never cut out of the mesh.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"
#include "Tests/Game/Play/PlaySessionSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace enginesamples
{
// Shared with the other samples' cases (EngineSampleTests.cpp).
ShellTestBundle StartSample(const char* name);
std::string RunSample(const char* name, long long frames, const std::function<void(long long)>& probe);
GameObject* FindSceneObject(const char* name);
} // namespace enginesamples

namespace
{
using namespace enginesamples;

template <class T> T* ComponentNamed(const char* name)
{
    GameObject* object = FindSceneObject(name);
    return object != nullptr ? static_cast<T*>(object->FindComponentDerivedFrom(T::kClassID)) : nullptr;
}

// Whether a ground polygon of the loaded mesh covers the point in x and z.
bool OnMesh(float x, float z)
{
    NavMeshSettings* settings = GetNavMeshSettings();
    const dtNavMesh* store = settings != nullptr ? settings->GetNavMeshTiles() : nullptr;
    if (store == nullptr)
        return false;
    for (int slot = 0; slot < store->slotCount(); ++slot)
    {
        const dtMeshTile* tile = store->tileByIndex(slot);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        for (int p = 0; p < tile->header->offMeshBase; ++p)
        {
            const dtPolygon& poly = tile->polys[p];
            bool inside = true;
            for (int j = 0; j < poly.vertCount && inside; ++j)
            {
                const float* a = &tile->verts[poly.verts[j] * 3];
                const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                // Stored polygons turn clockwise seen from above (x right, z up): the point is on each edge's right.
                inside = (b[0] - a[0]) * (z - a[2]) - (b[2] - a[2]) * (x - a[0]) <= 0.0f;
            }
            if (inside)
                return true;
        }
    }
    return false;
}

TEST(NavigationObstacleSampleTest, TheCarvingBoxIsCutWhereItStandsAndTheAgentsGoAroundIt)
{
    const ShellTestBundle sample = StartSample("Navigation");
    ASSERT_FALSE(sample.bundle.empty());
    // The box jumps every three seconds; it is switched off after the second jump.
    constexpr long long kDisableTick = 420;
    constexpr long long kFrames = 480;
    Vector3f redStart;
    Vector3f boxStart;
    float closestRed = 1e9f;
    bool redPastBox = false;
    int moves = 0;
    int cutWhereItStands = 0;
    int checkedFrames = 0;
    std::vector<std::string> faults;
    Vector3f previous;
    Vector3f left;
    long long movedAt = -1;
    bool disabledRestored = false;
    bool avoidedNeverCut = true;
    const std::string console =
        RunSample("Navigation", kFrames + 4,
                  [&](long long tick)
                  {
                      if (tick < 2 || tick > kFrames)
                          return;
                      NavMeshObstacle* box = ComponentNamed<NavMeshObstacle>("Carving Box");
                      NavMeshObstacle* avoided = ComponentNamed<NavMeshObstacle>("Avoided Box");
                      NavMeshAgent* red = ComponentNamed<NavMeshAgent>("Red Agent");
                      if (box == nullptr || avoided == nullptr || red == nullptr)
                      {
                          faults.push_back("a sample object is missing");
                          return;
                      }
                      const Vector3f at = box->GetGameObject().GetTransformPtr()->GetPosition();
                      const Vector3f redAt = red->GetGameObject().GetTransformPtr()->GetPosition();
                      if (tick == 2)
                      {
                          redStart = redAt;
                          boxStart = at;
                          previous = at;
                      }
                      if (avoided->GetCarveIndex() != -1 || avoided->GetCrowdHandle() == -1)
                          avoidedNeverCut = false;
                      const Vector3f avoidedAt = avoided->GetGameObject().GetTransformPtr()->GetPosition();
                      if (!OnMesh(avoidedAt.x, avoidedAt.z))
                          avoidedNeverCut = false;
                      // The red agent's first leg, while the box still stands in its line.
                      if (!redPastBox && at.z == boxStart.z)
                      {
                          closestRed = std::min(closestRed, std::hypot(redAt.x - at.x, redAt.z - at.z));
                          redPastBox = redAt.x > at.x + 1.0f;
                      }
                      if (tick == kDisableTick + 1)
                          disabledRestored = OnMesh(at.x, at.z);
                      if (tick == kDisableTick)
                          box->SetEnabled(false);
                      if (tick > kDisableTick)
                          return;
                      if (at.x != previous.x || at.z != previous.z)
                      {
                          ++moves;
                          movedAt = tick;
                          left = previous;
                          // The frame that moved it ran its navigation step before the move: the old cut is still
                          // there.
                          if (OnMesh(previous.x, previous.z))
                              faults.push_back("tick " + std::to_string(tick) + ": the old place was restored early");
                      }
                      else if (tick == movedAt + 1)
                      {
                          if (!OnMesh(left.x, left.z))
                              faults.push_back("tick " + std::to_string(tick) + ": the place it left is still cut");
                      }
                      if (tick > 3 && tick != movedAt)
                      {
                          ++checkedFrames;
                          cutWhereItStands += OnMesh(at.x, at.z) ? 0 : 1;
                      }
                      previous = at;
                  });
    // The red agent's straight way from its mark to the link's start runs through the cut (the box's half size
    // and the mesh's agent radius, 0.9 around the box's centre).
    bool throughCut = false;
    for (int step = 0; step <= 100; ++step)
    {
        const float f = static_cast<float>(step) / 100.0f;
        const float x = redStart.x + f * (-1.5f - redStart.x);
        const float z = redStart.z + f * (0.0f - redStart.z);
        throughCut = throughCut || (std::fabs(x - boxStart.x) < 0.9f && std::fabs(z - boxStart.z) < 0.9f);
    }
    EXPECT_TRUE(throughCut);
    EXPECT_TRUE(redPastBox) << "the red agent gets past the box";
    // It keeps its radius (0.4) clear of the box's side (0.4 from its centre).
    EXPECT_GT(closestRed, 0.75f);
    EXPECT_EQ(moves, 2);
    EXPECT_GT(checkedFrames, 300);
    EXPECT_EQ(cutWhereItStands, checkedFrames) << "the box's place is cut in every frame but those that move it";
    EXPECT_TRUE(disabledRestored) << "disabling the box gives its place back at the next frame";
    EXPECT_TRUE(avoidedNeverCut) << "the violet box stays an obstacle of the crowd";
    EXPECT_EQ(std::vector<std::string>(), faults);
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}
} // namespace
