// The cloth sample in the shipped program's process, on the Bullet kit: started from its bundle as
// `ZORVA_BUNDLE_PATH=<bundle> ./run` starts it (the headless shell on Mesa's OpenGL ES 2.0, a manual clock of
// one sixtieth of a second per frame), it runs through the player loop: the banner of interactive cloth hangs
// from its two pins in the main scene and is drawn by its ClothRenderer; the flag's skinned cloth lives in a
// cloth scene, is simulated by the post-frame cloth step and read back into its renderer's skinned vertices. A
// frame is held against References/cloth.png (EngineSampleTests.cpp says how to rewrite the references).

#include "Platform/Physics3D/PhysicsKit.h"
#include "Platform/Shell/PNGImage.h"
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
#include <cmath>
#include <cstdlib>
#include <cstring>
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

template <class T> T* ComponentOn(const char* name)
{
    GameObject* object = FindSceneObject(name);
    return object != nullptr ? static_cast<T*>(object->FindComponentDerivedFrom(T::kClassID)) : nullptr;
}

TEST(ClothSampleTest, TheBannerHangsFromItsPinsAndTheFlagTrailsItsSwingingPole)
{
    const ShellTestBundle sample = StartSample("Cloth");
    ASSERT_FALSE(sample.bundle.empty());
    constexpr long long kShotTick = 90;
    bool found = false;
    uint32_t bannerParticles = 0, bannerDrawn = 0;
    int attached = 0;
    float lowestBanner = 10.0f, pinnedY = 0.0f;
    uint32_t flagSimulated = 0;
    size_t flagCoefficients = 0;
    bool flagLinked = false, flagInClothScene = false;
    int bannerScene = 0;
    uint32_t flagMeshVertices = 0;
    std::vector<float> flagBuffer;
    size_t flagStride = 0;
    float firstBlend = -1.0f, secondBlend = -1.0f;
    physkit::Vec3 flagAcceleration;
    const std::string console =
        RunSample("Cloth", kShotTick + 4,
                  [&](long long tick)
                  {
                      // The distances fade in over the first tenth of a second after the flag's cloth is enabled.
                      if (auto* flag = tick <= 4 ? ComponentOn<Zorva::SkinnedCloth>("Flag Body") : nullptr)
                          (firstBlend < 0.0f ? firstBlend : secondBlend) = flag->GetConstraintBlend();
                      if (tick != kShotTick)
                          return;
                      RequestScreenshot("cloth.png", 0);
                      auto* banner = ComponentOn<Zorva::InteractiveCloth>("Banner");
                      auto* bannerRenderer = ComponentOn<ClothRenderer>("Banner");
                      auto* flag = ComponentOn<Zorva::SkinnedCloth>("Flag Body");
                      auto* flagRenderer = ComponentOn<SkinnedMeshRenderer>("Flag Body");
                      GameObject* bone = FindSceneObject("Pole Bone");
                      if (banner == nullptr || bannerRenderer == nullptr || flag == nullptr ||
                          flagRenderer == nullptr || bone == nullptr)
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
                      flagAcceleration = kit.GetClothExternalAcceleration(flag->GetKitCloth());
                      const dynamic_array<uint8_t>& buffer = flagRenderer->GetCpuOutputBuffer();
                      flagMeshVertices = flagRenderer->GetCachedMesh() != nullptr
                                             ? flagRenderer->GetCachedMesh()->GetVertexCount()
                                             : 0;
                      flagStride = flagMeshVertices > 0 ? buffer.size() / flagMeshVertices : 0;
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
    // The flag: its 84 mesh vertices (the middle column twice) weld to 11 x 7, simulated in the first cloth
    // scene, each with its coefficients; the read-back wrote all 84 into the renderer's skinned buffer, in the
    // root bone's space: the vertex at the top of the pole (mesh vertex 36, row 6 of the left half) is held at
    // the bone, and the far top corner (the right half's last vertex) droops below it.
    EXPECT_EQ(flagMeshVertices, 84u);
    EXPECT_EQ(flagSimulated, 77u);
    EXPECT_EQ(flagCoefficients, 77u);
    EXPECT_TRUE(flagLinked);
    EXPECT_TRUE(flagInClothScene);
    ASSERT_GE(flagStride, 12u);
    ASSERT_GE(flagBuffer.size(), 84u * flagStride / sizeof(float));
    const size_t stride = flagStride / sizeof(float);
    EXPECT_NEAR(flagBuffer[36 * stride], 0.0f, 0.01f);
    EXPECT_NEAR(flagBuffer[36 * stride + 1], 0.0f, 0.01f);
    EXPECT_LT(flagBuffer[83 * stride + 1], -0.05f) << "the far top corner hangs down";
    // The seam's two copies of a vertex come back the same (left half column 5, right half column 0).
    for (int row = 0; row <= 6; ++row)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(flagBuffer[(row * 6 + 5) * stride + k], flagBuffer[(42 + row * 6) * stride + k]) << row;
    // The distances fade in over the first frames; the pole's motion is an acceleration of the cloth.
    EXPECT_GT(firstBlend, 0.0f);
    EXPECT_LT(firstBlend, secondBlend);
    EXPECT_TRUE(flagAcceleration.x != 0.0f && std::isfinite(flagAcceleration.x)) << flagAcceleration.x;
    // What the forward loop drew: the banner's red covers a good part of the left half of the shot.
    shell::RGBAImage shot;
    ASSERT_TRUE(shell::LoadPNGFile(std::string(sample.home) + "/Documents/cloth.png", shot));
    int red = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width / 2; ++x)
        {
            const uint8_t* p = &shot.pixels[(static_cast<size_t>(y) * shot.width + x) * 4];
            red += p[0] > 150 && p[1] < 90 && p[2] < 90 ? 1 : 0;
        }
    EXPECT_GT(red, 15000) << "the banner's coverage (see the shot in the test's Documents folder)";
    EXPECT_EQ("", CompareWithReferenceImage(std::string(sample.home) + "/Documents/cloth.png",
                                            ZORVA_SAMPLE_REFERENCE_FOLDER, "cloth"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}
} // namespace
