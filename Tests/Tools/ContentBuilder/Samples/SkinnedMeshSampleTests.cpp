// The skinned mesh sample in the shipped program's process: started from its bundle as
// `ZORVA_BUNDLE_PATH=<bundle> ./run` starts it (the headless shell on Mesa's OpenGL ES 2.0, a manual clock of
// one sixtieth of a second per frame), it runs through the player loop; each frame's skinning pass deforms
// both columns into their renderers' own vertex buffers, and a frame is held against
// References/skinnedmesh.png (EngineSampleTests.cpp says how to rewrite the references).

#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Support/ReferenceImage.h"

#include <gtest/gtest.h>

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

// The skinned renderer under the column of that name, or null.
SkinnedMeshRenderer* ColumnRenderer(const char* column)
{
    GameObject* object = FindSceneObject(column);
    Transform* transform = object != nullptr ? object->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return nullptr;
    for (const CachedObjectRef<Transform>& child : transform->GetChildrenInternal())
        if (GameObject* owner = child.Get() != nullptr ? child.Get()->GetGameObjectPtr() : nullptr)
            if (Component* renderer = owner->FindComponentDerivedFrom(SkinnedMeshRenderer::kClassID))
                return static_cast<SkinnedMeshRenderer*>(renderer);
    return nullptr;
}

TEST(SkinnedMeshSampleTest, BothColumnsBendAndTheLeftOneBulges)
{
    const ShellTestBundle sample = StartSample("SkinnedMesh");
    ASSERT_FALSE(sample.bundle.empty());
    constexpr long long kShotTick = 40;
    int skinned = 0;
    float leftBulge = -1.0f;
    float rightBulge = -1.0f;
    float tipAngle = 0.0f;
    const std::string console =
        RunSample("SkinnedMesh", kShotTick + 4,
                  [&](long long tick)
                  {
                      if (tick != kShotTick)
                          return;
                      RequestScreenshot("skinnedmesh.png", 0);
                      SkinnedMeshRenderer* left = ColumnRenderer("Left Column");
                      SkinnedMeshRenderer* right = ColumnRenderer("Right Column");
                      for (SkinnedMeshRenderer* r : {left, right})
                          skinned +=
                              r != nullptr && r->GetOutputVertexBuffer() != nullptr && r->IsInSkinnedMeshList() ? 1 : 0;
                      if (left == nullptr || right == nullptr)
                          return;
                      leftBulge = left->GetBlendShapeWeight(0);
                      rightBulge = right->GetBlendShapeWeight(0);
                      if (Transform* tip = left->GetBones()[1].Resolve())
                          tipAngle = tip->GetLocalRotation().z;
                  });
    EXPECT_EQ(2, skinned);
    EXPECT_GT(leftBulge, 1.0f);
    EXPECT_EQ(rightBulge, 0.0f);
    EXPECT_NE(tipAngle, 0.0f);
    EXPECT_EQ("", CompareWithReferenceImage(sample.home + "/Documents/skinnedmesh.png", ZORVA_SAMPLE_REFERENCE_FOLDER,
                                            "skinnedmesh"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}
} // namespace
