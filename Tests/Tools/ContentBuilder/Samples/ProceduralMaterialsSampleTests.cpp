// The procedural materials sample through the player loop: its level loads through the real preload, whose wait
// lets the worker link and generate every material first; the "Water" material's "$time" then regenerates its
// texture frame by frame, updating the device copy in place. The shot is taken with the game clock stopped and
// the queue drained, so the waves' phase (and the frame) is the same on every run.

#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkQueue.h"
#include "Runtime/Input/TimeManager.h"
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

// The engine sample tests' runner (EngineSampleTests.cpp).
namespace enginesamples
{
ShellTestBundle StartSample(const char* name);
std::string RunSample(const char* name, long long frames, const std::function<void(long long)>& probe);
} // namespace enginesamples

namespace
{
ProceduralMaterial* FindProceduralMaterial(const char* name)
{
    core::vector<Object*> objects;
    Object::FindObjectsOfClass(ProceduralMaterial::kClassID, &objects, false);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<ProceduralMaterial*>(object);
    return nullptr;
}

struct MaterialState
{
    bool found = false;
    bool linked = false;
    bool broken = false;
    int uploadState = -1;
    int width = 0;
};

MaterialState StateOf(const char* name)
{
    MaterialState state;
    ProceduralMaterial* material = FindProceduralMaterial(name);
    if (material == nullptr)
        return state;
    state.found = true;
    state.linked = material->GetLinkedData() != nullptr;
    state.broken = material->HasFlag(kProceduralBroken);
    if (!material->m_Textures.empty())
        if (ProceduralTexture* texture = material->m_Textures[0].Resolve())
        {
            state.uploadState = texture->GetUploadState();
            state.width = texture->GetDataWidth();
        }
    return state;
}
} // namespace

TEST(ProceduralMaterialsSampleTest, GeneratesEveryMaterialOnTheWorkerAndAnimatesTheWater)
{
    const ShellTestBundle sample = enginesamples::StartSample("ProceduralMaterials");
    ASSERT_FALSE(sample.bundle.empty());

    constexpr long long kShotTick = 40;
    std::vector<MaterialState> firstFrame;
    float waterTimeEarly = -1.0f, waterTimeLate = -1.0f;
    bool queueExisted = false;
    const std::string console =
        enginesamples::RunSample("ProceduralMaterials", kShotTick + 4,
                                 [&](long long tick)
                                 {
                                     ProceduralMaterial* water = FindProceduralMaterial("Water");
                                     if (water == nullptr)
                                         return;
                                     if (firstFrame.empty())
                                     {
                                         // The first frame of the level: the preload waited for the first generations.
                                         for (const char* name : {"Stone (seed 7)", "Water", "Stone (seed 23)"})
                                             firstFrame.push_back(StateOf(name));
                                         waterTimeEarly = water->FindInput("$time")->value.scalar[0];
                                     }
                                     if (tick == kShotTick - 2)
                                         GetTimeManager().SetTimeScale(0.0f);
                                     if (tick == kShotTick)
                                     {
                                         if (SubstanceWorkQueue* queue = GetSubstanceWorkQueue())
                                         {
                                             queueExisted = true;
                                             queue->WaitForAll(nullptr);
                                         }
                                         waterTimeLate = water->FindInput("$time")->value.scalar[0];
                                         RequestScreenshot("procedural.png", 0);
                                     }
                                 });
    ASSERT_EQ(3u, firstFrame.size());
    for (const MaterialState& state : firstFrame)
    {
        EXPECT_TRUE(state.found);
        EXPECT_TRUE(state.linked);
        EXPECT_FALSE(state.broken);
        EXPECT_EQ(ProceduralTexture::kGeneratedUploaded, state.uploadState);
        EXPECT_EQ(128, state.width);
    }
    EXPECT_TRUE(queueExisted);
    EXPECT_GT(waterTimeLate, waterTimeEarly); // "$time" moved on while the level ran
    EXPECT_EQ("", CompareWithReferenceImage(sample.home + "/Documents/procedural.png", ZORVA_SAMPLE_REFERENCE_FOLDER,
                                            "procedural"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}
