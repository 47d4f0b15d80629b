// Procedural materials: the serialized form and its post-read fixes, input normalisation, "$time" updates,
// relinking on a size or seed change, per-renderer copies and materials that cannot be generated.

#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Graphics/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace proceduraltests;

namespace
{
// Anything a test here produces outside the Make helpers has to be pushed to materials or others
// by hand, because TearDown destroys just what those two lists hold.
class ProceduralMaterialTest : public ProceduralTest
{
};

// Writes the source to a buffer and reads that into a second, newly produced material. The new
// object goes on the list before the read, so the fixture destroys it even when an expectation
// fails.
ProceduralMaterial* ReadBack(ProceduralTest& test, ProceduralMaterial& source, std::vector<ProceduralMaterial*>& list)
{
    SerializationBuffer bytes;
    EXPECT_TRUE(WriteObjectToVector(source, bytes, 0));
    auto* read = static_cast<ProceduralMaterial*>(
        Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    list.push_back(read);
    // The count the read returns has to match the size written, so a field that one direction
    // transfers and the other skips fails here even if no later check looks at it.
    EXPECT_EQ(bytes.size(), ReadObjectFromVector(*read, bytes, 0));
    (void)test;
    return read;
}
} // namespace

TEST_F(ProceduralMaterialTest, RoundTripsItsFieldsWithThePostReadFixes)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* source = MakeMaterial(archive, "Stone", {kCheckerUID, kNoiseUID}, 0x1u | 0x20u | 0x10000u);
    source->SetName("Stone material");
    // The name was set first, so the read is expected to fill the empty prototype with "Stone
    // material".
    source->m_PrototypeName.clear(); // an empty prototype name becomes the object's name
    source->m_Width = 7;
    source->m_Height = 5;
    source->m_GenerateMipmaps = false;
    source->m_LoadingBehavior = 3;
    source->m_AnimationUpdateRate = 17;
    // Gives sixteen different bytes, 0 to 45 in steps of 3, so a lost or moved byte is noticed.
    for (int i = 0; i < 16; ++i)
        source->m_Hash.bytes[i] = static_cast<uint8_t>(i * 3);
    // Index 3 is the tint because MakeMaterial adds the inputs in a fixed order: size, seed, time,
    // tint.
    SubstanceInput& tint = source->m_Inputs[3];
    tint.label = "Tint";
    tint.group = "Colour";
    tint.componentLabels = {"r", "g", "b"};
    tint.minimum = 0.0f;
    tint.maximum = 2.0f;
    tint.step = 0.25f;
    tint.flags = 0x2u | 0x4u | 0x10u; // the unknown 0x4 goes, Reapply comes
    tint.internalIndex = 3;
    // Given out of order on purpose: the set comes back sorted as 10, 20, 30.
    tint.alteredTexturesUID = {30, 10, 20};
    tint.enumValues = {{2, "two"}, {5, "five"}};

    ProceduralMaterial* read = ReadBack(*this, *source, materials);
    EXPECT_EQ(7, read->m_Width);
    EXPECT_EQ(5, read->m_Height);
    EXPECT_FALSE(read->m_GenerateMipmaps);
    ASSERT_EQ(2u, read->m_Textures.size());
    // The textures are stored as references, so both materials point at the same texture object
    // after the read.
    EXPECT_EQ(source->m_Textures[1], read->m_Textures[1]);
    EXPECT_EQ(0x20u, read->GetFlags()); // bits 0x1 and 0x10000 cleared after a read
    EXPECT_EQ(3, read->m_LoadingBehavior);
    EXPECT_EQ(archive->GetInstanceID(), read->m_SubstancePackage.GetInstanceID());
    EXPECT_EQ("Stone material", read->m_PrototypeName);
    EXPECT_EQ(17, read->m_AnimationUpdateRate);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i * 3, read->m_Hash.bytes[i]);
    ASSERT_EQ(4u, read->m_Inputs.size());
    const SubstanceInput& t = read->m_Inputs[3];
    EXPECT_EQ("tint", t.name);
    EXPECT_EQ("Tint", t.label);
    EXPECT_EQ("Colour", t.group);
    EXPECT_EQ(2, t.internalType);
    EXPECT_EQ(3u, t.internalIndex);
    EXPECT_EQ(kTintUID, t.internalIdentifier);
    EXPECT_EQ((std::vector<core::string>{"r", "g", "b"}),
              std::vector<core::string>(t.componentLabels.begin(), t.componentLabels.end()));
    EXPECT_FLOAT_EQ(2.0f, t.maximum);
    EXPECT_FLOAT_EQ(0.25f, t.step);
    // 0x16 was written and 0x1A is expected: 0x4 is dropped, 0x8 is added, and 0x2 and 0x10
    // survive.
    EXPECT_EQ(0x2u | 0x10u | 0x8u, t.flags);
    EXPECT_EQ((std::vector<uint32_t>{10, 20, 30}),
              std::vector<uint32_t>(t.alteredTexturesUID.begin(), t.alteredTexturesUID.end()));
    ASSERT_EQ(2u, t.enumValues.size());
    EXPECT_EQ(5, t.enumValues[1].value);
    EXPECT_EQ("five", t.enumValues[1].text);
    EXPECT_FLOAT_EQ(1.0f, t.value.scalar[2]);
    // Defaults of an input made from code.
    EXPECT_EQ(-FLT_MAX, read->m_Inputs[0].minimum);
    // MakeInput never sets a range, so the widest float range is the default, and it has to
    // survive being stored.
    EXPECT_EQ(FLT_MAX, read->m_Inputs[0].maximum);
    // A write keeps CacheStale out of memory too.
    EXPECT_EQ(0u, source->GetFlags() & kProceduralCacheStale);
}

TEST_F(ProceduralMaterialTest, NormalisesValuesToTheInputsRules)
{
    // Each row is one input rule and one value. Type 4 is the integer case, where 2.5 becomes 3
    // with or without a range to clamp to; type 0 is a float, which changes only when the clamp
    // flag is set and the value lies outside the range.
    struct Case
    {
        int32_t internalType;
        uint32_t flags;
        float minimum, maximum, given, expected;
    } cases[] = {
        {4, kSubstanceInputClamp, 0, 10, 10.6f, 10.0f}, // integer clamped to the range
        {4, kSubstanceInputClamp, 0, 10, -0.7f, 0.0f},  // trunc(-0.2) = 0
        {4, 0, 0, 10, 2.5f, 3.0f},                      // integers round without Clamp
        {0, kSubstanceInputClamp, 0, 1, 1.5f, 1.0f},
        {0, kSubstanceInputClamp, 0, 1, -3.0f, 0.0f},
        {0, 0, 0, 1, 1.5f, 1.5f},                    // floats are left alone without Clamp
        {5, kSubstanceInputClamp, 0, 1, 7.0f, 7.0f}, // an image has no components
    };
    for (const Case& c : cases)
    {
        SubstanceInput input;
        input.internalType = c.internalType;
        input.flags = c.flags;
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        SubstanceValue value;
        value.scalar[0] = c.given;
        ProceduralMaterial::NormaliseInputValue(input, value);
        EXPECT_FLOAT_EQ(c.expected, value.scalar[0]) << c.internalType << " " << c.given;
    }
    // An enumeration accepts a value by its integer part. 4.0 is not listed and becomes 2,
    // although 5 is nearer; 5.9 matches the listed 5 and keeps its fraction.
    SubstanceInput choice;
    choice.type = kSubstancePropertyEnum;
    choice.enumValues = {{2, "a"}, {5, "b"}, {9, "c"}};
    for (auto [given, expected] : {std::pair{4.0f, 2.0f}, std::pair{5.9f, 5.9f}})
    {
        SubstanceValue value;
        value.scalar[0] = given;
        ProceduralMaterial::NormaliseInputValue(choice, value);
        EXPECT_FLOAT_EQ(expected, value.scalar[0]);
    }
}

TEST_F(ProceduralMaterialTest, UpdatesTimeOnlyWhenTheRateHasPassedOrTheClockWentBack)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Water", {kWavesUID});
    for (auto [time, updates] : {std::pair{1.04f, false}, std::pair{1.05f, true}, std::pair{0.5f, true}})
    {
        material->m_LastTime = 1.0f;
        material->UpdateTime(time);
        EXPECT_EQ(updates ? time : 1.0f, material->m_LastTime) << time;
        // Not linked yet, so the value is set at once.
        EXPECT_EQ(updates ? time : 0.0f, material->FindInput("$time")->value.scalar[0]) << time;
        // Put back to 0 so that a row expecting no update can compare with 0, whatever the row
        // before it wrote.
        material->FindInput("$time")->value.scalar[0] = 0.0f;
    }
    // A rate of 0 turns the time updates off: even a step from 1 to 5 leaves the last time as it
    // was.
    material->m_AnimationUpdateRate = 0;
    material->m_LastTime = 1.0f;
    material->UpdateTime(5.0f);
    EXPECT_EQ(1.0f, material->m_LastTime);
}

TEST_F(ProceduralMaterialTest, SettingTheSeedOfAConstantSizeAndSeedMaterialRelinksItAloneEvenWhenUnchanged)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* constant =
        MakeMaterial(archive, "Stone", {kCheckerUID, kNoiseUID}, kProceduralConstantSizeAndSeed);
    ProceduralMaterial* other = MakeMaterial(archive, "Water", {kWavesUID});
    AwakeAndWait({constant, other});
    ASSERT_NE(nullptr, constant->GetLinkedData());
    // Taken after both materials have linked, so the later counts show only the pushes caused by
    // setting the seed.
    const int pushes = Pushes();
    // Linked as constants: the engine does not list the two inputs.
    EXPECT_EQ(0xFFFFFFFFu, constant->FindInput("$randomseed")->internalIndex);

    // MakeMaterial leaves the seed at 0, so this sets the value it already has. The relink is
    // still needed, because the seed was linked as a constant and the engine has no input to
    // receive later values.
    SubstanceValue same;
    constant->SetInputValue("$randomseed", same);
    EXPECT_EQ(0u, constant->GetFlags() & kProceduralConstantSizeAndSeed);
    // One push, not two: the other material of the same package is not linked again.
    EXPECT_EQ(pushes + 1, Pushes());
    ASSERT_NE(nullptr, constant->GetLinkedData());
    // The new program lists the seed as an input, so it now has a real engine index.
    EXPECT_NE(0xFFFFFFFFu, constant->FindInput("$randomseed")->internalIndex);
    EXPECT_NE(other->GetLinkedData(), constant->GetLinkedData());
    EXPECT_FALSE(constant->HasFlag(kProceduralBroken));
    // A second change is an ordinary one.
    constant->SetInputValue("$randomseed", same);
    // The constant flag is gone, so this change finds the seed in the engine and needs no new
    // link.
    EXPECT_EQ(pushes + 1, Pushes());
}

TEST_F(ProceduralMaterialTest, AChangedValueMarksTheInputAndACachedBehaviourGoesStale)
{
    ProceduralMaterial* material =
        MakeMaterial(MakeArchive(), "Stone", {kCheckerUID}, 0, ProceduralMaterial::kLoadNeverCached);
    SubstanceInput* tint = material->FindInput("tint");
    // Cleared so that the checks below see exactly the bits that SetInputValue adds.
    tint->flags = 0;
    SubstanceValue value;
    value.scalar[0] = value.scalar[1] = value.scalar[2] = 1.0f;
    material->SetInputValue("tint", value); // unchanged
    EXPECT_EQ(0u, tint->flags);
    EXPECT_FALSE(material->HasFlag(kProceduralCacheStale));
    value.scalar[1] = 0.5f;
    material->SetInputValue("tint", value);
    EXPECT_EQ(kSubstanceInputChanged, tint->flags);
    EXPECT_TRUE(material->HasFlag(kProceduralCacheStale));
    // An unknown name has to be tolerated; the test asks no more than that the call returns.
    material->SetInputValue("no such input", value);
}

TEST_F(ProceduralMaterialTest, ACloneSharesItsSourcesTexturesUntilItsFirstRebuildAndGetsNoTime)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* source =
        MakeMaterial(archive, "Water", {kWavesUID}, kProceduralAnimated | kProceduralConstantSizeAndSeed);
    AwakeAndWait({source});
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    EXPECT_TRUE(queue->IsAnimated(*source));

    auto* clone = static_cast<ProceduralMaterial*>(ProceduralMaterial::Clone(*source));
    ASSERT_NE(nullptr, clone);
    materials.push_back(clone);
    // The clone keeps Animated, loses ConstantSizeAndSeed and gains the two sharing flags. The
    // queue does not list it as animated all the same, so it gets no "$time" updates.
    EXPECT_EQ((kProceduralAnimated | kProceduralSharedLinkedData | kProceduralInstanceTextures), clone->GetFlags());
    EXPECT_EQ(source->m_Textures[0], clone->m_Textures[0]);
    EXPECT_FALSE(queue->IsAnimated(*clone));
    EXPECT_EQ(source->m_Inputs.size(), clone->m_Inputs.size());

    // The rebuild ends the sharing: the clone gets a texture of its own, which remembers the
    // texture ID of its source and stays marked for rebinding until generated pixels have been
    // uploaded.
    clone->RequestRebuild();
    EXPECT_FALSE(clone->HasFlag(kProceduralInstanceTextures));
    ProceduralTexture* own = clone->m_Textures[0].Resolve();
    ASSERT_NE(nullptr, own);
    // The rebuild made this texture, not MakeTexture, so it has to be listed here for TearDown to
    // destroy it.
    others.push_back(own);
    EXPECT_NE(source->m_Textures[0], clone->m_Textures[0]);
    EXPECT_EQ(clone, own->GetOwner());
    EXPECT_EQ(TextureOf(source, 0)->GetTextureID(), own->GetSourceTextureID());
    EXPECT_EQ(ProceduralTexture::kRebindInOwner, own->GetTextureFlags() & ProceduralTexture::kRebindInOwner);
    // Generation runs on the worker, so the linked data and the upload state can be checked only
    // after this wait.
    queue->WaitForAll(nullptr);
    // The copy links alone from the package's cache and shows generated pixels, rebound in its owner.
    ASSERT_NE(nullptr, clone->GetLinkedData());
    EXPECT_TRUE(archive->HasLinkedData("Water"));
    EXPECT_EQ(ProceduralTexture::kGeneratedUploaded, own->GetUploadState());
    EXPECT_EQ(0u, own->GetTextureFlags() & ProceduralTexture::kRebindInOwner);
}

TEST_F(ProceduralMaterialTest, AMaterialWithoutTexturesIsBrokenAndNeverQueuedButStillAnimated)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {}, kProceduralAnimated);
    // Runs both load steps by hand. There is no wait after them, because a material without
    // outputs must leave nothing in the queue.
    material->AwakeAfterLoadOffThread();
    material->AwakeAfterLoad(0);
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    EXPECT_TRUE(material->HasFlag(kProceduralBroken));
    EXPECT_EQ(0u, queue->GetFirstGenerationCount());
    EXPECT_EQ(0u, queue->GetRequestCount());
    EXPECT_TRUE(queue->IsAnimated(*material));

    // A missing package breaks too, unless the textures come from their baked data.
    ProceduralMaterial* orphan = MakeMaterial(nullptr, "Stone", {kCheckerUID});
    orphan->ResolveReferences(false);
    EXPECT_TRUE(orphan->HasFlag(kProceduralBroken));
    // It has no package either, but the baked-only behaviour does not need one to generate from,
    // so it must not count as broken.
    ProceduralMaterial* baked = MakeMaterial(nullptr, "Stone", {kCheckerUID}, 0, ProceduralMaterial::kLoadBakedOnly);
    baked->ResolveReferences(false);
    EXPECT_FALSE(baked->HasFlag(kProceduralBroken));
}

TEST_F(ProceduralMaterialTest, AlphaSourcesResolveToTheOutputOfThatType)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID, kNoiseUID});
    material->ResolveReferences(false);
    ProceduralTexture* colour = TextureOf(material, 0);
    ProceduralTexture* mask = TextureOf(material, 1);
    mask->m_Type = 6;
    // The alpha source is named by output type, not by position or UID. The mask was given type 6,
    // so the colour texture resolves to the mask's package UID, 11, without the 32-bit shift used
    // in the stored texture UID.
    colour->m_AlphaSource = 6;
    material->ResolveAlphaSources();
    EXPECT_EQ(kNoiseUID, colour->GetAlphaSourcePackageUID());
    EXPECT_EQ(material, colour->GetOwner());
}

TEST_F(ProceduralMaterialTest, ReloadingEveryTextureRegeneratesTheGeneratedOnesWithAFullUpload)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID, kNoiseUID});
    AwakeAndWait({material});
    const size_t uploads = device.uploads.size();
    Texture::ReloadAll(true, true);
    // No wait comes between the reload and this check, so both uploads must be done when ReloadAll
    // returns. It is an assertion because the loop and its checks rely on the two new entries.
    ASSERT_EQ(uploads + 2, device.uploads.size());
    for (size_t i = uploads; i < device.uploads.size(); ++i)
    {
        // "$outputsize" holds exponents: 4 gives 2^4 = 16 pixels.
        EXPECT_EQ(16, device.uploads[i].width);
        EXPECT_EQ(1u, device.uploads[i].uploadFlags);
    }
    EXPECT_EQ(ProceduralTexture::kGeneratedUploaded, TextureOf(material, 0)->GetUploadState());
}
