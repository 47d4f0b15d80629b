/*
 * Builds and tears down the world that each procedural test runs in. SetUp registers the classes
 * and installs the fixture's own device, kit and console capture; the Make helpers then produce
 * archives, textures and materials that refer to each other by the UIDs of the test package. Every
 * object they produce goes on one of two lists, which TearDown empties, materials first, before it
 * takes down the object module. AwakeAndWait carries materials through loading and their first
 * generation, after which a test can look at the recorded uploads, the kit's call counts and the
 * console lines.
 */
#pragma once
// The procedural tests' scene: a fresh object module with the texture, material and procedural classes, the
// texture tests' recording device, the scripted kit (the generator with failures on demand) and a package of
// two prototypes: "Stone" (a tinted checker and noise from the seed) and "Water" (waves moving with "$time").
// Outputs are 16 x 16 ("$outputsize" 4, 4) so a generation is quick. The runtime runs (the worker thread
// initialises its memory-manager state against it).

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceArchive.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkQueue.h"
#include "Tests/Graphics/TextureTestSupport.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace proceduraltests
{
// Input UIDs, shared by TestPackage and MakeMaterial. Both must use the same ones, or a material's
// inputs would not match those of its package.
constexpr uint32_t kSizeUID = 1, kSeedUID = 2, kTimeUID = 3, kTintUID = 4;
// Output UIDs, which also choose the textures of a material and fill the altered-texture sets of
// its inputs.
constexpr uint32_t kCheckerUID = 10, kNoiseUID = 11, kWavesUID = 12;

// Describes the package in memory; MakeArchive turns it into bytes. Input types and default values
// repeat those in MakeMaterial, so keep the two in step. Passing false leaves out "$outputsize",
// for a package that cannot be resized through an input.
inline proceduralkit::Package TestPackage(bool withOutputSize = true)
{
    using namespace proceduralkit;
    Package package;
    if (withOutputSize)
        package.inputs.push_back({kSizeUID, 8, {4, 4, 0, 0}, "$outputsize"});
    package.inputs.push_back({kSeedUID, 4, {0, 0, 0, 0}, "$randomseed"});
    package.inputs.push_back({kTimeUID, 0, {0, 0, 0, 0}, "$time"});
    package.inputs.push_back({kTintUID, 2, {1, 1, 1, 0}, "tint"});
    PackageOutput checker;
    checker.uid = kCheckerUID;
    checker.pattern = kPatternChecker;
    checker.tintInput = kTintUID;
    PackageOutput noise;
    noise.uid = kNoiseUID;
    noise.pattern = kPatternNoise;
    PackageOutput waves;
    waves.uid = kWavesUID;
    waves.pattern = kPatternWaves;
    // Ties the waves to "$time", which is why MakeMaterial lists kWavesUID among the textures that
    // input alters.
    waves.phaseInput = kTimeUID;
    package.outputs = {checker, noise, waves};
    package.prototypes = {"Stone", "Water"};
    return package;
}

// Sets only what the generator needs. Label, range, step, flags and the fourth scalar keep the
// defaults of SubstanceInput.
inline SubstanceInput MakeInput(const char* name, uint32_t uid, int32_t internalType, std::vector<uint32_t> altered,
                                float v0 = 0, float v1 = 0, float v2 = 0)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = uid;
    input.value.scalar[0] = v0;
    input.value.scalar[1] = v1;
    input.value.scalar[2] = v2;
    input.alteredTexturesUID.insert(altered.begin(), altered.end());
    return input;
}

class ProceduralTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The order matters: the module comes first, then the registrations, then the call that
        // runs them, and only after that can objects be produced.
        InitializeObjectModule();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(SubstanceArchive::kClassID, &SubstanceArchive::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClass, nullptr, nullptr,
                             nullptr);
        AddClassRegistration(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        // The device, the kit and the console list are members handed out by pointer, so TearDown
        // has to withdraw them before the fixture goes away.
        SetGfxDevice(&device);
        Texture::InitializeTexturePolicy();
        SetActiveColorSpace(0);
        SetProceduralKit(&kit);
        CaptureConsoleLines(&console);
    }
    void TearDown() override
    {
        // Materials first: their removal waits for the worker, and the last one takes the queue with it.
        for (ProceduralMaterial* material : materials)
            DestroySingleObject(material);
        // Textures and archives go after the materials that refer to them.
        for (Object* object : others)
            DestroySingleObject(object);
        materials.clear();
        others.clear();
        // A material that a test produced but did not list would keep the queue alive and be
        // noticed here.
        EXPECT_EQ(nullptr, GetSubstanceWorkQueue());
        CaptureConsoleLines(nullptr);
        SetProceduralKit(nullptr);
        SetGfxDevice(nullptr);
        CleanupObjectModule();
    }

    SubstanceArchive* MakeArchive(const proceduralkit::Package& package = TestPackage())
    {
        auto* archive = static_cast<SubstanceArchive*>(
            Object::Produce(SubstanceArchive::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const std::vector<uint8_t> bytes = proceduralkit::WritePackage(package);
        archive->SetPackageData(bytes.data(), bytes.size());
        archive->SetName("Package");
        others.push_back(archive);
        return archive;
    }

    // A material of the prototype with a texture per output UID (RGBA32), the four built-in and tint inputs,
    // not yet awoken.
    ProceduralMaterial* MakeMaterial(SubstanceArchive* archive, const char* prototype,
                                     const std::vector<uint32_t>& outputs, uint32_t flags = 0,
                                     int loadingBehavior = ProceduralMaterial::kLoadOnMainThread)
    {
        auto* material = static_cast<ProceduralMaterial*>(
            Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Listed at once, so TearDown destroys the material whatever the test does next.
        materials.push_back(material);
        material->SetName(prototype);
        material->m_PrototypeName = prototype;
        // The archive may be null, which gives a material without a package.
        material->m_SubstancePackage = archive;
        material->m_LoadingBehavior = loadingBehavior;
        material->SetFlags(flags);
        for (uint32_t uid : outputs)
        {
            ProceduralTexture* texture = MakeTexture(uid);
            texture->m_SubstanceMaterial = material;
            material->m_Textures.push_back(texture);
        }
        // Tests index this list, with the tint at 3, so new inputs belong at the end.
        material->m_Inputs.push_back(MakeInput("$outputsize", kSizeUID, 8, {}, 4, 4));
        material->m_Inputs.push_back(MakeInput("$randomseed", kSeedUID, 4, {kNoiseUID}));
        material->m_Inputs.push_back(MakeInput("$time", kTimeUID, 0, {kWavesUID}));
        material->m_Inputs.push_back(MakeInput("tint", kTintUID, 2, {kCheckerUID}, 1, 1, 1));
        return material;
    }

    ProceduralTexture* MakeTexture(uint32_t packageUID)
    {
        auto* texture = static_cast<ProceduralTexture*>(
            Object::Produce(ProceduralTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
        // The package's UID is the upper half of the 64-bit texture UID: 10 becomes 10 * 2^32 =
        // 42949672960. The cast comes first because shifting a 32-bit value by 32 is undefined.
        texture->m_SubstanceTextureUID = static_cast<uint64_t>(packageUID) << 32;
        texture->m_Format = 1;
        texture->UpdateTextureFormat();
        others.push_back(texture);
        return texture;
    }

    // The index follows the output list given to MakeMaterial and is not checked.
    ProceduralTexture* TextureOf(ProceduralMaterial* material, size_t index)
    {
        return material->m_Textures[index].Resolve();
    }

    // Awakes the materials as the main thread's load step does and waits for their first generation.
    void AwakeAndWait(const std::vector<ProceduralMaterial*>& list)
    {
        for (ProceduralMaterial* material : list)
        {
            // Textures are awoken before their material, whose awake can already queue their
            // generation. Each reference must resolve.
            for (PPtr<ProceduralTexture>& texture : material->m_Textures)
                texture.Resolve()->AwakeAfterLoad(0);
            material->AwakeAfterLoad(0);
        }
        // The queue exists only while there are materials, so at least one must have been made.
        GetSubstanceWorkQueue()->WaitForAll(nullptr);
    }

    // Looks for the text anywhere in a line, among all the lines captured since SetUp.
    bool ConsoleHas(const std::string& text) const
    {
        for (const std::string& line : console)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // A running total for the whole test; compare it with an earlier count to see whether
    // something was linked again.
    int Pushes() const { return kit.CallCount(KitOperation::PushAssemblyMemory); }

    TextureRecordingDevice device;
    ScriptedProceduralKit kit;
    std::vector<std::string> console;
    // Objects to destroy, in two lists because materials must go first. An object must be listed
    // once only, or it would be destroyed twice.
    std::vector<ProceduralMaterial*> materials;
    std::vector<Object*> others;
};
} // namespace proceduraltests
