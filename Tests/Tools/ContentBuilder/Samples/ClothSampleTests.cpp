// The cloth sample in the shipped program's process, on the Bullet kit: started from its bundle as
// `ZORVA_BUNDLE_PATH=<bundle> ./run` starts it (the headless shell on Mesa's OpenGL ES 2.0, a manual clock of
// one sixtieth of a second per frame), it runs through the player loop: the banner of interactive cloth hangs
// from its two pins in the main scene and is drawn by its ClothRenderer; the flag's skinned cloth lives in a
// cloth scene, is simulated by the post-frame cloth step and read back into its renderer's skinned vertices. A
// frame is held against References/cloth.png (EngineSampleTests.cpp says how to rewrite the references).

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace enginesamples
{
// Shared with the other samples' cases (EngineSampleTests.cpp).
ShellTestBundle SampleBundle(const char* name);
std::string RunSample(const char* name, long long frames, const std::function<void(long long)>& probe);
GameObject* FindSceneObject(const char* name);
} // namespace enginesamples

namespace
{
using namespace enginesamples;

template <class T> T* ComponentOn(const char* name)
{
    GameObject* object = FindSceneObject(name);
    return object != nullptr ? static_cast<T*>(object->FindComponentDerivedFrom(T::kClassID)) : nullptr;
}

TEST(ClothSampleTest, TheBannerHangsFromItsPinsAndTheFlagTrailsItsSwingingPole)
{
    setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
    const ShellTestBundle sample = SampleBundle("Cloth");
    ASSERT_FALSE(sample.bundle.empty()) << "the content builder program failed";
    ASSERT_TRUE(std::filesystem::exists(sample.bundle + "/Data/mainData")) << sample.bundle;
    StartShellProcess(sample);
    constexpr long long kShotTick = 90;
    bool found = false;
    uint32_t bannerParticles = 0, bannerDrawn = 0;
    int attached = 0;
    float lowestBanner = 10.0f, pinnedY = 0.0f;
    uint32_t flagSimulated = 0;
    size_t flagCoefficients = 0;
    bool flagLinked = false, flagInClothScene = false;
    int bannerScene = 0;
    float poleX = 0.0f;
    std::vector<float> flagBuffer;
    size_t flagStride = 0;
    const std::string console =
        RunSample("Cloth", kShotTick + 4,
                  [&](long long tick)
                  {
                      if (tick != kShotTick)
                          return;
                      RequestScreenshot("cloth.png", 0);
                      auto* banner = ComponentOn<Zorva::InteractiveCloth>("Banner");
                      auto* bannerRenderer = ComponentOn<ClothRenderer>("Banner");
                      auto* flag = ComponentOn<Zorva::SkinnedCloth>("Flag Body");
                      auto* flagRenderer = ComponentOn<SkinnedMeshRenderer>("Flag Body");
                      GameObject* bone = FindSceneObject("Pole Bone");
                      if (banner == nullptr || bannerRenderer == nullptr || flag == nullptr || flagRenderer == nullptr ||
                          bone == nullptr)
                          return;
                      found = true;
                      physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
                      bannerParticles = kit.GetClothParticleCount(banner->GetKitCloth());
                      attached = kit.GetClothAttachedParticleCount(banner->GetKitCloth());
                      bannerScene = banner->GetKitScene() == GetPhysicsScene() ? 1 : 0;
                      bannerDrawn = bannerRenderer->GetUploadedChannels();
                      std::vector<physkit::Vec3> particles;
                      kit.GetClothParticlePositions(banner->GetKitCloth(), particles);
                      for (const physkit::Vec3& p : particles)
                          lowestBanner = std::min(lowestBanner, p.y);
                      if (!particles.empty())
                          pinnedY = particles[particles.size() - 1].y; // the top right corner
                      flagSimulated = flag->GetSimulatedVertexCount();
                      flagCoefficients = flag->m_Coefficients.size();
                      flagLinked = flagRenderer->GetCloth() == flag;
                      flagInClothScene = flag->GetKitScene() != 0 && flag->GetKitScene() == GetClothScene(0);
                      poleX = bone->GetTransformPtr()->GetLocalPosition().x;
                      const dynamic_array<uint8_t>& buffer = flagRenderer->GetCpuOutputBuffer();
                      flagStride = flagRenderer->GetCachedMesh() != nullptr && flagRenderer->GetCachedMesh()->GetVertexCount() > 0
                                       ? buffer.size() / flagRenderer->GetCachedMesh()->GetVertexCount()
                                       : 0;
                      flagBuffer.resize(buffer.size() / sizeof(float));
                      if (!buffer.empty())
                          std::memcpy(flagBuffer.data(), buffer.data(), flagBuffer.size() * sizeof(float));
                  });
    ASSERT_TRUE(found) << "the banner and the flag are in the scene";
    // The banner: 15 x 11 particles in the main scene, its two top corners pinned, the rest sagging below the
    // pins (1.6 m of cloth hangs from 2.6 m), and drawn with positions and normals.
    EXPECT_EQ(bannerParticles, 165u);
    EXPECT_EQ(attached, 2);
    EXPECT_EQ(bannerScene, 1);
    EXPECT_NEAR(pinnedY, 2.6f, 0.01f);
    EXPECT_LT(lowestBanner, 1.05f);
    EXPECT_GT(lowestBanner, 0.5f);
    EXPECT_EQ(bannerDrawn & 3u, 3u) << bannerDrawn;
    // The flag: its 11 x 7 vertices are simulated in the first cloth scene and each has its coefficients; the
    // read-back wrote the simulated vertices into the renderer's skinned buffer, whose first vertex (at the
    // pole, held exactly) is where the skin put it.
    EXPECT_EQ(flagSimulated, 77u);
    EXPECT_EQ(flagCoefficients, 77u);
    EXPECT_TRUE(flagLinked);
    EXPECT_TRUE(flagInClothScene);
    ASSERT_GE(flagStride, 12u);
    ASSERT_GE(flagBuffer.size(), 77u * flagStride / sizeof(float));
    const size_t stride = flagStride / sizeof(float);
    // Root-relative positions: the top vertex at the pole (row 6, column 0) sits at the pole bone, which the
    // behaviour moved by poleX; it is held there exactly.
    EXPECT_NEAR(flagBuffer[66 * stride], poleX, 0.01f) << "x of the pole's top vertex";
    EXPECT_NEAR(flagBuffer[66 * stride + 1], 1.0f, 0.01f) << "1 m above the flag's foot";
    // The free end droops below the top row's skinned height, which the vertex at the pole keeps.
    const float farTopY = flagBuffer[76 * stride + 1];
    EXPECT_LT(farTopY, flagBuffer[66 * stride + 1] - 0.05f) << "the far top corner hangs down";
    EXPECT_EQ("", CompareWithReferenceImage(std::string(sample.home) + "/Documents/cloth.png",
                                            ZORVA_SAMPLE_REFERENCE_FOLDER, "cloth"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}
} // namespace
