// The terrain sample in the shipped program's process, on OpenGL ES 2.0 as its player settings ask: its behaviour
// enters the 513 x 513 terrain into the terrain manager, the camera flies over it, and a rigid sphere falls onto the
// terrain collider. The frame shows terrain wherever the camera's projection puts a terrain point (and sky above the
// horizon) and is held against References/terrain.png; the sphere comes to rest on the surface at the height the
// terrain manager samples under it. The trees are mesh trees near the camera and billboards far from it, and the
// frame shows both; the tree renderer's lists for the shot are printed.

#include "Platform/Shell/PNGImage.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace enginesamples
{
ShellTestBundle StartSample(const char* name);
std::string RunSample(const char* name, long long frames, const std::function<void(long long)>& probe);
GameObject* FindSceneObject(const char* name);
} // namespace enginesamples

namespace
{
using namespace enginesamples;

// The sample camera's backdrop colour, as 8-bit channels.
bool IsSky(const shell::RGBAImage& image, int x, int y)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return std::abs(p[0] - 148) <= 10 && std::abs(p[1] - 184) <= 10 && std::abs(p[2] - 224) <= 10;
}

// The tree leaves' deep green (far more green than red or blue), lit or in shade.
bool IsLeafGreen(const shell::RGBAImage& image, int x, int y)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return p[1] > 20 && p[1] > 2 * p[0] + 5 && p[1] > 2 * p[2] + 5;
}

struct ScreenPoint
{
    bool inFront = false;
    float x = 0.0f, y = 0.0f; // pixels, y from the top
};

// What the tree renderer drew for the shot's camera: the trees in each role, as world points of their crowns.
struct TreeFrame
{
    size_t meshTrees = 0, visibleLeaves = 0, farBillboards = 0, leafTrees = 0;
    std::vector<Vector3f> meshCrowns, billboardCrowns;
    std::string structure;
};

TreeFrame DescribeTrees(const TreeRenderer& renderer)
{
    TreeFrame frame;
    if (renderer.IsEmpty())
        return frame;
    const auto& instances = renderer.GetDatabase()->GetInstances();
    auto crown = [&](int index)
    {
        const TreeInstance& tree = instances[static_cast<size_t>(index)];
        return TreeBinaryTree::TreeWorldPosition(tree, renderer.GetPosition(), renderer.GetTerrainSize()) +
               Vector3f(0.0f, 3.2f * tree.heightScale, 0.0f);
    };
    frame.meshTrees = renderer.GetMeshTrees().size();
    frame.visibleLeaves = renderer.GetVisibleLeaves().size();
    frame.farBillboards = renderer.GetFarBillboards().size();
    for (int index : renderer.GetMeshTrees())
        frame.meshCrowns.push_back(crown(index));
    for (int index : renderer.GetFarBillboards())
        frame.billboardCrowns.push_back(crown(index));
    std::ostringstream out;
    for (const TreeBinaryTree* leaf : renderer.GetVisibleLeaves())
    {
        frame.leafTrees += leaf->trees.size();
        for (uint32_t index : leaf->trees)
            frame.billboardCrowns.push_back(crown(static_cast<int>(index)));
        out << "  leaf of " << leaf->trees.size() << " trees around (" << leaf->bounds.GetCenter().x << ", "
            << leaf->bounds.GetCenter().z << "), region " << leaf->sortOrder << "\n";
    }
    frame.structure = out.str();
    return frame;
}

ScreenPoint Project(const Matrix4x4f& worldToClip, const Vector3f& p, int width, int height)
{
    const Vector4f clip = worldToClip.MultiplyPoint4(p);
    ScreenPoint s;
    if (clip.w <= 0.01f)
        return s;
    s.inFront = true;
    s.x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width);
    s.y = (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(height);
    return s;
}

TEST(TerrainSampleTest, TheFlownCameraSeesTheLitTerrainWhereItProjectsAndTheSphereRestsOnItsSurface)
{
    const ShellTestBundle sample = StartSample("Terrain");
    ASSERT_FALSE(sample.bundle.empty());
    constexpr long long kShotTick = 120;
    constexpr long long kFrames = 330;
    Matrix4x4f shotMatrix;
    bool shotSeen = false;
    Vector3f cameraStart, cameraAtShot, sphereStart, sphereEnd, sphereBefore;
    float groundUnderSphere = 0.0f;
    bool groundSampled = false;
    bool found = true;
    size_t drawnPatches = 0;
    TreeFrame trees;
    std::vector<RendererSlot> treeNodes;
    std::vector<AABB> treeBounds;
    int renderer = kGfxRendererNone;
    const std::string console =
        RunSample("Terrain", kFrames + 4,
                  [&](long long tick)
                  {
                      if (tick == kShotTick)
                          RequestScreenshot("terrain.png", 0);
                      if (tick < 2 || tick > kFrames)
                          return;
                      GameObject* cameraObject = FindSceneObject("Main Camera");
                      GameObject* sphere = FindSceneObject("Drop Sphere");
                      GameObject* terrain = FindSceneObject("Terrain");
                      if (cameraObject == nullptr || sphere == nullptr || terrain == nullptr)
                      {
                          found = false;
                          return;
                      }
                      auto* camera = static_cast<Camera*>(cameraObject->FindComponentDerivedFrom(Camera::kClassID));
                      if (tick == 2)
                      {
                          cameraStart = cameraObject->GetTransformPtr()->GetPosition();
                          sphereStart = sphere->GetTransformPtr()->GetPosition();
                      }
                      if (tick == kShotTick && camera != nullptr)
                      {
                          shotMatrix = camera->GetWorldToClipMatrix();
                          cameraAtShot = cameraObject->GetTransformPtr()->GetPosition();
                          shotSeen = true;
                          renderer = GetGfxDevice().GetRenderer();
                          if (TerrainManager* manager = GetTerrainManager())
                          {
                              for (TerrainEntry* entry : manager->GetActiveTerrainList())
                                  for (const TerrainCameraRenderers& record : entry->cameraRenderers)
                                  {
                                      for (const TerrainPatch& patch : record.patchTree->GetPatches())
                                          drawnPatches += patch.state == TerrainPatch::kDrawn ? 1 : 0;
                                      if (record.cameraInstanceID == camera->GetInstanceID())
                                          trees = DescribeTrees(*record.treeRenderer);
                                  }
                              manager->CollectTreeRenderers(treeNodes, treeBounds);
                          }
                      }
                      if (tick == kFrames - 30)
                          sphereBefore = sphere->GetTransformPtr()->GetPosition();
                      if (tick == kFrames)
                      {
                          sphereEnd = sphere->GetTransformPtr()->GetPosition();
                          auto* collider = static_cast<TerrainCollider*>(
                              terrain->FindComponentDerivedFrom(TerrainCollider::kClassID));
                          ITerrainManager* terrains = GetITerrainManager();
                          if (collider != nullptr && terrains != nullptr)
                              groundSampled = terrains->SampleTerrainHeight(collider->GetTerrainData(),
                                                                            terrain->GetTransformPtr()->GetPosition(),
                                                                            sphereEnd, groundUnderSphere);
                      }
                  });
    ASSERT_TRUE(found) << "the camera, the sphere and the terrain are in the scene";
    ASSERT_TRUE(shotSeen);
    // The sample's player settings keep it to OpenGL ES 2.0 although Mesa offers 3.0.
    EXPECT_EQ(renderer, kGfxRendererOpenGLES20);
    // The camera flew on along its heading.
    EXPECT_GT((cameraAtShot - cameraStart).x, 5.0f);
    EXPECT_GT((cameraAtShot - cameraStart).z, 5.0f);
    // Level selection drew more than the root and not every finest patch.
    EXPECT_GT(drawnPatches, 16u) << "patches drawn";
    EXPECT_LT(drawnPatches, 1024u);

    // The sphere (radius 2) fell onto the height field and rests there, on the sampled surface.
    ASSERT_TRUE(groundSampled);
    EXPECT_LT(sphereEnd.y, sphereStart.y - 5.0f);
    EXPECT_NEAR(sphereEnd.y - 2.0f, groundUnderSphere, 0.35f) << "at " << sphereEnd.x << ", " << sphereEnd.z;
    EXPECT_LT(Magnitude(sphereEnd - sphereBefore), 0.5f) << "still moving";

    shell::RGBAImage shot;
    ASSERT_TRUE(shell::LoadPNGFile(std::string(sample.home) + "/Documents/terrain.png", shot));
    // Terrain points that project into the frame show terrain; points high above the terrain's far side show sky.
    int checked = 0, terrainPixels = 0, skyChecked = 0, skyPixels = 0;
    ITerrainManager* terrains = nullptr;
    (void)terrains;
    for (int gz = 0; gz <= 32; ++gz)
    {
        for (int gx = 0; gx <= 32; ++gx)
        {
            const float x = static_cast<float>(gx) * 16.0f, z = static_cast<float>(gz) * 16.0f;
            // A point well below the surface's highest (60 m) still lies on or under the drawn terrain; the
            // ground at the point itself is what the frame shows.
            for (float y : {-5.0f})
            {
                const ScreenPoint s = Project(shotMatrix, Vector3f(x, y, z), shot.width, shot.height);
                if (!s.inFront || s.x < 4.0f || s.y < 4.0f || s.x > shot.width - 5.0f || s.y > shot.height - 5.0f)
                    continue;
                ++checked;
                terrainPixels += IsSky(shot, static_cast<int>(s.x), static_cast<int>(s.y)) ? 0 : 1;
            }
            const ScreenPoint above = Project(shotMatrix, Vector3f(x, 150.0f, z), shot.width, shot.height);
            if (above.inFront && above.x >= 0.0f && above.y >= 0.0f && above.x < shot.width && above.y < shot.height &&
                (x - cameraAtShot.x) * (x - cameraAtShot.x) + (z - cameraAtShot.z) * (z - cameraAtShot.z) >
                    200.0f * 200.0f)
            {
                ++skyChecked;
                skyPixels += IsSky(shot, static_cast<int>(above.x), static_cast<int>(above.y)) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(checked, 40);
    EXPECT_EQ(terrainPixels, checked);
    EXPECT_EQ(skyPixels, skyChecked);
    // Trees: near ones are mesh trees in the culling lists (two renderers each, trunk and crown), far ones
    // billboards in whole leaves and single far meshes; the frame shows the leaves' deep green at the crowns of
    // both kinds where they project into the frame.
    std::cout << "trees at the shot: " << trees.meshTrees << " mesh trees, " << trees.visibleLeaves
              << " leaves drawn whole (" << trees.leafTrees << " trees), " << trees.farBillboards
              << " single far billboards, " << treeNodes.size() << " tree renderers in the culling lists\n"
              << trees.structure;
    EXPECT_GT(trees.meshTrees, 10u);
    EXPECT_EQ(treeNodes.size(), trees.meshTrees * 2);
    EXPECT_GT(trees.visibleLeaves + trees.farBillboards, 0u);
    auto crownsShown = [&](const std::vector<Vector3f>& crowns, int& inFrame)
    {
        int shown = 0;
        inFrame = 0;
        for (const Vector3f& c : crowns)
        {
            const ScreenPoint s = Project(shotMatrix, c, shot.width, shot.height);
            if (!s.inFront || s.x < 2.0f || s.y < 2.0f || s.x > shot.width - 3.0f || s.y > shot.height - 3.0f)
                continue;
            ++inFrame;
            shown += IsLeafGreen(shot, static_cast<int>(s.x), static_cast<int>(s.y)) ? 1 : 0;
        }
        return shown;
    };
    int meshInFrame = 0, billboardInFrame = 0;
    const int meshShown = crownsShown(trees.meshCrowns, meshInFrame);
    const int billboardShown = crownsShown(trees.billboardCrowns, billboardInFrame);
    std::cout << "crowns in the frame showing leaves: mesh trees " << meshShown << " of " << meshInFrame
              << ", billboards " << billboardShown << " of " << billboardInFrame << "\n";
    EXPECT_GT(meshInFrame, 5);
    EXPECT_GT(meshShown * 2, meshInFrame);
    EXPECT_GT(billboardInFrame, 20);
    EXPECT_GT(billboardShown * 4, billboardInFrame) << "hills hide some far trees, not most";
    EXPECT_EQ("", CompareWithReferenceImage(sample.home + "/Documents/terrain.png", ZORVA_SAMPLE_REFERENCE_FOLDER,
                                            "terrain"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console)) << console;
}
} // namespace
