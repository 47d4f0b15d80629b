// Linking procedural packages: pushes per prototype, constant size and seed, the package's cache of linked
// programs, alpha sources, and every failure message through the scripted kit.

#include "Runtime/Graphics/Procedural/SubstanceLinker.h"
#include "Tests/Graphics/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

using namespace proceduraltests;

namespace
{
// Each test resolves its materials, packs them in one call, then looks at the linked data, the
// broken flag, the console and the kit's call counts. The scripted kit keeps its counts between
// packs until Reset, which some tests rely on and others must clear.
class SubstanceLinkerTest : public ProceduralTest
{
  protected:
    // References are resolved before alpha sources. A test that has to set alpha fields on the
    // textures cannot use this helper, as both steps are done when it returns.
    ProceduralMaterial* Resolved(SubstanceArchive* archive, const char* prototype, const std::vector<uint32_t>& outputs,
                                 uint32_t flags = 0)
    {
        ProceduralMaterial* material = MakeMaterial(archive, prototype, outputs, flags);
        material->ResolveReferences(false);
        material->ResolveAlphaSources();
        return material;
    }
    void Pack(const std::vector<ProceduralMaterial*>& list)
    {
        // The input mutex is held for the whole pack, as linking writes the materials' inputs
        // (linked UIDs and indices). It is released on return, before the test reads them.
        Mutex::AutoLock lock(ProceduralMaterial::GetInputMutex());
        PackSubstances(core::vector<ProceduralMaterial*>(list.begin(), list.end()));
    }
};
} // namespace

TEST_F(SubstanceLinkerTest, APackageIsPushedOncePerPrototypeAndAgainForASecondMaterialOfOne)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* a = Resolved(archive, "Stone", {kCheckerUID});
    ProceduralMaterial* b = Resolved(archive, "Stone", {kCheckerUID});
    Pack({a, b});
    // One copy of the package can serve a prototype only once, so the second Stone material needs
    // a push of its own.
    EXPECT_EQ(2, Pushes());
    ASSERT_NE(nullptr, a->GetLinkedData());
    // Both materials still share one linked block, and its count of 2 matches the two holders.
    EXPECT_EQ(a->GetLinkedData(), b->GetLinkedData());
    EXPECT_EQ(2, a->GetLinkedData()->count);
    // The second copy's UIDs were renumbered: each material selects its own output and input.
    EXPECT_NE(TextureOf(a, 0)->m_PreShuffleUID, TextureOf(b, 0)->m_PreShuffleUID);
    EXPECT_NE(a->FindInput("tint")->linkedUID, b->FindInput("tint")->linkedUID);
    EXPECT_NE(a->FindInput("tint")->internalIndex, b->FindInput("tint")->internalIndex);
    // The push marks belong to a single pack. If they stayed set, the next pack would take the
    // package as already pushed into a linker that no longer has it.
    EXPECT_FALSE(archive->m_Pushed);
    EXPECT_TRUE(archive->m_PushedPrototypes.empty());

    kit.Reset();
    ProceduralMaterial* c = Resolved(archive, "Stone", {kCheckerUID});
    ProceduralMaterial* d = Resolved(archive, "Water", {kWavesUID});
    Pack({c, d});
    // Stone and Water are different prototypes of the same package, so one push covers both.
    EXPECT_EQ(1, Pushes());
    EXPECT_NE(nullptr, c->GetLinkedData());
    EXPECT_NE(nullptr, d->GetLinkedData());
}

TEST_F(SubstanceLinkerTest, ConstantSizeAndSeedLinksWithoutAnOutputSizeInTheProgram)
{
    // This package is built without an output size input. With the constant size and seed flag the
    // link does not need one.
    SubstanceArchive* archive = MakeArchive(TestPackage(false));
    ProceduralMaterial* constant = Resolved(archive, "Stone", {kCheckerUID}, kProceduralConstantSizeAndSeed);
    Pack({constant});
    EXPECT_FALSE(constant->HasFlag(kProceduralBroken));
    EXPECT_NE(nullptr, constant->GetLinkedData());

    // The same package without the flag: the size has to be set through an input the program
    // lacks, so the pack reports it and leaves the material broken and without linked data.
    ProceduralMaterial* variable = Resolved(archive, "Stone", {kCheckerUID});
    Pack({variable});
    EXPECT_TRUE(variable->HasFlag(kProceduralBroken));
    EXPECT_EQ(nullptr, variable->GetLinkedData());
    EXPECT_TRUE(ConsoleHas("Failed to pack substances (SubstanceInputDesc)"));
}

TEST_F(SubstanceLinkerTest, ASharedMaterialLinkedTwiceAloneLinksOnceAndThenUsesThePackagesCache)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* first = Resolved(archive, "Water", {kWavesUID}, kProceduralSharedLinkedData);
    Pack({first});
    ASSERT_NE(nullptr, first->GetLinkedData());
    EXPECT_TRUE(archive->HasLinkedData("Water"));
    // The material uses the archive's own bytes, not a copy, so they must stay in the archive for
    // as long as the material is linked.
    EXPECT_EQ(archive->GetLinkedData("Water"), first->GetLinkedData()->bytes);
    ProceduralMaterial* second = Resolved(archive, "Water", {kWavesUID}, kProceduralSharedLinkedData);
    Pack({second});
    ASSERT_NE(nullptr, second->GetLinkedData());
    // The kit was not reset between the two packs, so a count of 1 means the second material was
    // served from the archive without linking.
    EXPECT_EQ(1, kit.CallCount(KitOperation::Link));
    EXPECT_EQ(archive->GetLinkedData("Water"), second->GetLinkedData()->bytes);
    // Saving the same prototype again is refused with a warning.
    EXPECT_FALSE(archive->SaveLinkedData("Water", archive->GetLinkedData("Water"), 4));
    EXPECT_TRUE(ConsoleHas("Trying to save linked substance data to a package that already has it"));
}

TEST_F(SubstanceLinkerTest, AnAlphaSourceTakesChannelThreeOfTheOtherOutputAndItsInputsMarkTheTexture)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* material = MakeMaterial(archive, "Stone", {kCheckerUID, kNoiseUID});
    material->ResolveReferences(false);
    ProceduralTexture* colour = TextureOf(material, 0);
    // The source is found by type: the noise texture gets type 6 and the colour texture asks for
    // 6. Both must be set before ResolveAlphaSources, which is why this test does not use
    // Resolved.
    TextureOf(material, 1)->m_Type = 6;
    colour->m_AlphaSource = 6;
    colour->m_AlphaSourceIsGrayscale = false;
    material->ResolveAlphaSources();
    Pack({material});
    ASSERT_NE(nullptr, material->GetLinkedData());
    // The seed alters the noise output and now the colour texture too.
    EXPECT_EQ(1u, material->FindInput("$randomseed")->alteredTexturesUID.count(kCheckerUID));
    // The colour texture's alpha is the noise's alpha channel (channel 3, fully opaque in this package).
    SubstanceRenderedOutput rendered;
    // The output is asked for by its linked UID, as linking may renumber the package's own UIDs.
    ASSERT_EQ(
        0, GetProceduralKit().RenderOutput(material->GetLinkedData()->handle, colour->GetLinkedOutputUID(), &rendered));
    EXPECT_EQ(255, rendered.pixels[3]);
}

TEST_F(SubstanceLinkerTest, EveryFailureIsReportedAndBreaksTheMaterialsItConcerns)
{
    struct Case
    {
        KitOperation operation;
        // The number of calls of the operation let through before one fails. SelectOutputs with 2
        // passes the call made for the whole link and Water's, then fails the third, Stone's.
        int skip;
        const char* message;
        // First is Stone and second is Water. A failure in a step they share breaks both; one in a
        // step done for a single material leaves the other linked.
        bool firstBroken, secondBroken;
    } cases[] = {
        {KitOperation::CreateLinkerContext, 0, "Failed to initialize substance linker", true, true},
        {KitOperation::SetLinkerCallback, 0, "Failed to initialize substance linker", true, true},
        {KitOperation::CreateLinkerHandle, 0, "Failed to initialize substance linker", true, true},
        {KitOperation::PushAssemblyMemory, 0, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)",
         true, false},
        {KitOperation::CreateShuffledOutput, 1, "Failed to pack substance (ShuffleOutputs, 99)", false, true},
        {KitOperation::SelectOutputs, 0, "Failed to pack substances (substanceLinkerHandleSelectOutputs)", true, true},
        // The walk goes from the last packed material to the first: the second select is the first material's.
        {KitOperation::SelectOutputs, 2, "Failed to pack substance (Substance_Linker_Select_Select, 99)", true, false},
        {KitOperation::Link, 0, "Failed to pack substances (substanceLinkerHandleLink)", true, true},
        {KitOperation::HandleInit, 0, "Failed to pack substances (substanceHandleInit)", true, true},
        {KitOperation::GetInputDesc, 0, "Failed to pack substances (SubstanceInputDesc)", true, false},
    };
    SubstanceArchive* archive = MakeArchive();
    for (const Case& c : cases)
    {
        console.clear();
        // The kit starts each case without the last case's script or counts, and the materials are
        // made anew so that no broken flag carries over.
        kit.Reset();
        ProceduralMaterial* first = Resolved(archive, "Stone", {kCheckerUID});
        ProceduralMaterial* second = Resolved(archive, "Water", {kWavesUID});
        kit.FailCall(c.operation, kKitScriptedFailure, c.skip);
        Pack({first, second});
        EXPECT_TRUE(ConsoleHas(c.message)) << c.message;
        EXPECT_EQ(c.firstBroken, first->HasFlag(kProceduralBroken)) << c.message;
        EXPECT_EQ(c.secondBroken, second->HasFlag(kProceduralBroken)) << c.message;
        EXPECT_EQ(c.firstBroken, first->GetLinkedData() == nullptr) << c.message;
        EXPECT_EQ(c.secondBroken, second->GetLinkedData() == nullptr) << c.message;
        // The archive is shared by all cases, so its push mark must be cleared on failure paths
        // too, or the next case would not push it.
        EXPECT_FALSE(archive->m_Pushed);
    }

    // The identifier discovery of a material whose inputs have no identifiers yet.
    console.clear();
    kit.Reset();
    ProceduralMaterial* unknown = Resolved(archive, "Stone", {kCheckerUID});
    // A zero identifier makes the pack run a discovery link first. The failing Link call hits that
    // one, so the report is the linker initialization message and not the table's message for
    // Link.
    unknown->m_Inputs.front().internalIdentifier = 0;
    kit.FailCall(KitOperation::Link);
    Pack({unknown});
    EXPECT_TRUE(ConsoleHas("Failed to initialize substance linker"));
    EXPECT_TRUE(unknown->HasFlag(kProceduralBroken));
}
