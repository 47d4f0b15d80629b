/*
 * Checks how shader text becomes a runtime shader: which subshader serves each rendering path,
 * which passes are kept, shared or dropped, and how program variants, properties and constant
 * buffers come out. Earlier tests use Convert and inspect the resulting shader, its messages and
 * the console; some later ones parse once and call CreateRuntimeProgram repeatedly under different
 * capabilities. Capabilities and renderer kind decide what counts as supported, so they are set
 * before the conversion they should affect. The fixture restores the capabilities, but the global
 * LOD limit and the GLSL program factory are reset by the tests that change them.
 */
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramGL.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Lumaquill/ShaderProgram.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Tests/Graphics/Shaders/ShaderTestSupport.h"

#include <algorithm>

#include "RuntimeShaderTestSupport.h"

namespace RuntimeShaderTests
{
namespace
{
using RuntimeShaderChoiceTest = RuntimeShaderTest;
using PassFilteringTest = RuntimeShaderTest;
using ConversionTest = RuntimeShaderTest;

// Builds a pass with a LightMode tag and no programs, so its support depends on the fixed-function
// capability. PassFilteringTest relies on this to make a pass unsupported.
std::string LightModePass(const char* mode)
{
    return std::string("Pass { Tags { \"LightMode\" = \"") + mode + "\" } }";
}

// A pass with both programs: usable without fixed function on renderer kind 4.
std::string ProgramPass(const char* mode)
{
    return std::string("Pass { Tags { \"LightMode\" = \"") + mode +
           "\" } Program \"vp\" { SubProgram \"gles \" { \"v\" } } Program \"fp\" { SubProgram \"gles \" { \"f\" } } "
           "}";
}

// With "ForwardBase" then "Vertex", path 2 takes subshader 0 and path 0 has to go on to subshader
// 1. With the order reversed, path 0 already took subshader 0, so path 2 may not pick the later
// subshader 1 and stays at -1. "Always" serves both paths from subshader 0.
TEST_F(RuntimeShaderChoiceTest, PathsTakeTheFirstServingSubShaderUnlessALowerPathChoseEarlier)
{
    const struct
    {
        const char* first;
        const char* second;
        int path0;
        int path2;
    } cases[] = {
        {"ForwardBase", "Vertex", 1, 0},
        {"Vertex", "ForwardBase", 0, -1},
        {"Always", "Vertex", 0, 0},
    };
    for (const auto& c : cases)
    {
        Converted s = Convert(std::string("Shader \"C\" { SubShader { ") + LightModePass(c.first) + " } SubShader { " +
                              LightModePass(c.second) + " } }");
        ASSERT_TRUE(s.shader);
        EXPECT_EQ(s.shader->GetPathSubShader(0), c.path0) << c.first << " " << c.second;
        EXPECT_EQ(s.shader->GetPathSubShader(2), c.path2) << c.first << " " << c.second;
        // The active index is not simply the choice of path 0: in the first case that path uses
        // subshader 1, yet subshader 0 is active because path 2 found it.
        EXPECT_EQ(s.shader->GetActiveSubShaderIndex(), 0);
    }
}

// Under a limit of 350 the LOD 600 subshader is skipped and the LOD 300 one at index 1 is the
// first that fits. A limit of 50 is below all three.
TEST_F(RuntimeShaderChoiceTest, LevelOfDetailLimitsTheChoice)
{
    Converted s = Convert("Shader \"L\" { SubShader { LOD 600 Pass { } } SubShader { LOD 300 Pass { } } "
                          "SubShader { LOD 100 Pass { } } }");
    ASSERT_TRUE(s.shader);
    SetGlobalMaximumLOD(350);
    // Convert has already chosen under the earlier limit, and the limit is global, so the choice
    // must be made again before the indices reflect the new value.
    s.shader->ChooseSubShader();
    EXPECT_EQ(s.shader->GetActiveSubShaderIndex(), 1);
    EXPECT_EQ(s.shader->GetPathSubShader(0), 1);
    SetGlobalMaximumLOD(50);
    s.shader->ChooseSubShader();
    // When nothing fits, the active index still is 0, a valid subshader index; the -1 in each path
    // is what tells that no subshader was chosen.
    EXPECT_EQ(s.shader->GetActiveSubShaderIndex(), 0);
    for (int path = 0; path < kRenderingPathCount; ++path)
        EXPECT_EQ(s.shader->GetPathSubShader(path), -1);
    // The largest int admits all LOD values again. The fixture does not reset this limit, so
    // leaving 50 in place would change the choices in later tests.
    SetGlobalMaximumLOD(2147483647);
}

TEST_F(RuntimeShaderChoiceTest, QueueTextsAndProjectorTag)
{
    // A queue text is a known name, in either case, with an optional offset: "Transparent -1"
    // gives 3000 - 1 = 2999. The sign may be missing and text after the digits is ignored, so
    // "Overlay5x" gives 4005. A sign without digits fails, and so does a number without a name.
    const struct
    {
        const char* text;
        int queue;
        bool ok;
    } cases[] = {
        {"Background", 1000, true},     {"AlphaTest", 2450, true},
        {"Overlay+5", 4005, true},      {"Transparent -1", 2999, true},
        {"Overlay5x", 4005, true},      {"Geometry+1", 2001, true},
        {"Transparent-10", 2990, true}, {"geometry", 2000, true},
        {"Geometry+", 0, false},        {"3000", 0, false},
    };
    for (const auto& c : cases)
    {
        int queue = 0;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.ok) << c.text;
        // The number is compared only after a successful parse, because the table's 0 for failing
        // texts is just a filler.
        if (c.ok)
        {
            EXPECT_EQ(queue, c.queue) << c.text;
        }
    }
    Converted s = Convert("Shader \"Q\" { SubShader { Tags { \"Queue\" = \"Transparent+1\" \"IgnoreProjector\" = "
                          "\"True\" } Pass { } } }");
    ASSERT_TRUE(s.shader);
    EXPECT_EQ(s.shader->GetQueue(), 3001);
    EXPECT_EQ(s.shader->GetSubShader(0).GetQueue(), 3001);
    EXPECT_EQ(s.shader->GetSubShaderQueue(0), 3001);
    EXPECT_TRUE(s.shader->IgnoresProjector());

    // Installed after the first conversion, so the first report captured is the one about the
    // unknown queue.
    ShaderTests::ReportCapture reports;
    Converted front = Convert("Shader \"Q\" { SubShader { Tags { \"Queue\" = \"Front\" \"IgnoreProjector\" = \"yes\" } "
                              "Pass { } } }");
    ASSERT_TRUE(front.shader);
    // An unknown queue name does not fail the conversion. The subshader keeps -1 for "no queue
    // given", while the shader as a whole reports 2000, the value of Geometry. The tag value "yes"
    // does not count as true.
    EXPECT_EQ(front.shader->GetQueue(), 2000);
    EXPECT_EQ(front.shader->GetSubShader(0).GetQueue(), -1);
    EXPECT_FALSE(front.shader->IgnoresProjector());
    ASSERT_FALSE(reports.Get().empty());
    EXPECT_EQ(reports.Get()[0], "Undefined Queue: 'Front'");
}

TEST_F(RuntimeShaderChoiceTest, FallbackAppendsTheLoadedShadersSubShaders)
{
    // A fallback that cannot be found only prints a console line; the shader keeps its own
    // subshader and stays usable.
    Converted missing = Convert("Shader \"C\" { SubShader { Pass { } } Fallback \"Nope\" }");
    ASSERT_TRUE(missing.shader);
    EXPECT_TRUE(ConsoleHas("Shader 'C': fallback shader 'Nope' not found\n")) << ConsoleText();
    EXPECT_EQ(missing.shader->GetSubShaderCount(), 1);

    Shader* baseAsset = assets.MakeShader("Shader \"Base\" { SubShader { Pass { Name \"BASE\" } Pass { } } }");
    RuntimeShader* base = baseAsset->GetRuntimeShader();
    ASSERT_NE(base, nullptr);
    ShaderDependencyList found;
    Converted withFallback = Convert("Shader \"C\" { SubShader { Pass { } } Fallback \"Base\" }", &found);
    ASSERT_TRUE(withFallback.shader);
    ASSERT_EQ(withFallback.shader->GetSubShaderCount(), 2);
    // The addresses are equal because the appended subshader refers to the same Pass objects
    // instead of copying them. The count of 2 is one reference from the base shader and one from
    // the shader falling back to it.
    EXPECT_EQ(&withFallback.shader->GetSubShader(1).GetPass(0), &base->GetSubShader(0).GetPass(0));
    EXPECT_EQ(base->GetSubShader(0).GetPass(0).GetRefCount(), 2);
    // The loaded fallback is reported as a dependency under the asset's instance ID.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].GetInstanceID(), baseAsset->GetInstanceID());

    // A shader naming itself would append its own subshaders, so the reference is reported and the
    // stored fallback name cleared, while the shader still converts.
    Converted self = Convert("Shader \"Same\" { SubShader { Pass { } } Fallback \"Same\" }");
    ASSERT_TRUE(self.shader);
    EXPECT_TRUE(self.Has("can't fallback to the same shader name 'Same'"));
    EXPECT_TRUE(self.shader->GetFallbackName().empty());
    // Destroying the borrowing shader must give back its reference and leave the pass alive for
    // its owner, so the count returns to 1.
    withFallback.shader.reset();
    EXPECT_EQ(base->GetSubShader(0).GetPass(0).GetRefCount(), 1);
}

// The reference splits at its last slash: "Lib/Base/BASE" means the pass "BASE" of the shader
// "Lib/Base". The pass is then shared by reference, as the equal address and the count of 2 show.
TEST_F(ConversionTest, UsePassSharesTheLoadedPass)
{
    Shader* base = assets.MakeShader("Shader \"Lib/Base\" { SubShader { Pass { Name \"BASE\" } } }");
    ASSERT_NE(base->GetRuntimeShader(), nullptr);
    Pass& shared = base->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    Converted user = Convert("Shader \"U\" { SubShader { Pass { } Pass { } UsePass \"Lib/Base/BASE\" } }");
    ASSERT_TRUE(user.shader);
    ASSERT_EQ(user.shader->GetSubShader(0).GetPassCount(), 3);
    EXPECT_EQ(&user.shader->GetSubShader(0).GetPass(2), &shared);
    EXPECT_EQ(shared.GetRefCount(), 2);

    // The error flag tells a reference that cannot be split from one that splits but finds
    // nothing. The last two cases mark the limit: a shader part of 255 characters is accepted and
    // looked up, one of 256 is refused.
    const struct
    {
        std::string reference;
        bool error;
    } cases[] = {
        {"NoSlash", true},
        {"/BASE", true},
        {"Lib/Base/base", false},                // pass names are stored upper case
        {"Missing/BASE", false},                 // no such shader: nothing reported here
        {std::string(256, 'x') + "/BASE", true}, // a shader part this long is refused
        {std::string(255, 'x') + "/BASE", false},
    };
    for (const auto& c : cases)
    {
        // A UsePass that cannot be resolved discards the subshader around it, including the plain
        // pass in front. It is the only subshader here, so no shader results.
        Converted dropped = Convert("Shader \"D\" { SubShader { Pass { } UsePass \"" + c.reference + "\" } }");
        EXPECT_FALSE(dropped.shader) << c.reference;
        EXPECT_EQ(dropped.Has("UsePass: unable to separate shader/passname part in '" + c.reference + "'"), c.error)
            << c.reference;
        EXPECT_TRUE(dropped.Has("No subshaders can run on this graphics card")) << c.reference;
    }
    // The conversions that failed must not have kept a reference to the shared pass; only the base
    // and the first user hold one.
    EXPECT_EQ(shared.GetRefCount(), 2);
    user.shader.reset();
    EXPECT_EQ(shared.GetRefCount(), 1);
}

TEST_F(ConversionTest, ProgramWhoseOnlyVariantWasDroppedIsUnsupported)
{
    // Renderer kind 8 and no GLSL program maker in this test program: the GLES text makes no program.
    Converted c = Convert("Shader \"V\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLESx\" } } "
                          "} } }");
    EXPECT_FALSE(c.shader);
    EXPECT_TRUE(ConsoleHas("Unsupported: 'V' - Pass '' shader state not supported\n")) << ConsoleText();
    EXPECT_TRUE(c.Has("No subshaders can run on this graphics card"));
}

TEST_F(ConversionTest, PropertiesFillTheDefaultSheet)
{
    Converted c =
        Convert("Shader \"P\" { Properties { _Color (\"c\", Color) = (1, 0.5, 0, 1) _V (\"v\", Vector) = "
                "(1, 2, 3, 4) _F (\"f\", Float) = 2 _R (\"r\", Range(0, 1)) = 0.25 _T (\"t\", 2D) = \"white\" "
                "{} } SubShader { Pass { } } }");
    ASSERT_TRUE(c.shader);
    const PropertySheet* sheet = c.shader->GetDefaultSheet();
    // Color and Vector properties are both read back as vectors, so the colour mark is what tells
    // them apart.
    EXPECT_TRUE(sheet->IsMarkedColour(FastPropertyName::Make("_Color")));
    EXPECT_FALSE(sheet->IsMarkedColour(FastPropertyName::Make("_V")));
    EXPECT_EQ(sheet->FindVector(FastPropertyName::Make("_Color"))->y, 0.5f);
    EXPECT_EQ(*sheet->FindFloat(FastPropertyName::Make("_R")), 0.25f);
    EXPECT_EQ(*sheet->FindFloat(FastPropertyName::Make("_F")), 2.0f);
    EXPECT_NE(sheet->LookupTexEnv(FastPropertyName::Make("_T")), nullptr);
    // A texture property also creates a vector under its name with "_ST" added, although the text
    // does not declare one.
    EXPECT_NE(sheet->FindVector(FastPropertyName::Make("_T_ST")), nullptr);
    // The copy carries its own reference, which the test gives up with Release; the default sheet
    // stays with the shader.
    PropertySheet* copy = c.shader->CreatePropertySheetCopy();
    EXPECT_EQ(*copy->FindFloat(FastPropertyName::Make("_F")), 2.0f);
    copy->Release();
}

// Variants with the same keyword set are placed together, with the sets in order of first
// appearance. The texts a, b, c, d have the sets {}, {KA}, {}, {KA, KB} and end up as a, c, b, d,
// which gives keyword counts of 0, 0, 1, 2.
TEST_F(ConversionTest, SubProgramsGroupByKeywordMaskAndGetAVertexBinding)
{
    // The variants here have no GPU program, and this renderer kind keeps them; it must be set
    // before converting because variants are dropped while they are being added.
    device.SetRendererKind(4);
    Converted c = Convert("Shader \"K\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"a\" } "
                          "SubProgram \"gles \" { Keywords { \"KA\" } \"b\" } SubProgram \"gles \" { \"c\" } "
                          "SubProgram \"gles \" { Keywords { \"KA\" \"KB\" } \"d\" } } Program \"fp\" { SubProgram "
                          "\"gles \" { \"f\" } } } } }");
    ASSERT_TRUE(c.shader) << (c.diagnostics.empty() ? "" : c.diagnostics[0]);
    const Program* vp = c.shader->GetSubShader(0).GetPass(0).GetState().GetProgram(kShaderVertex);
    ASSERT_NE(vp, nullptr);
    ASSERT_EQ(vp->GetVariantCount(), 4);
    EXPECT_EQ(vp->GetVariantMask(0).Count(), 0);
    EXPECT_EQ(vp->GetVariantMask(1).Count(), 0); // the second {} joins the first group
    EXPECT_EQ(vp->GetVariantMask(2).Count(), 1);
    EXPECT_EQ(vp->GetVariantMask(3).Count(), 2);
    // The text binds no vertex channels, so this source comes from a default that the conversion
    // fills in.
    EXPECT_EQ(vp->GetVariant(0)->GetChannels().sources[1], kVertexChannelVertex);
}

TEST_F(PassFilteringTest, WithoutFixedFunctionUnsupportedPassesAreRemoved)
{
    // From here a pass without programs counts as unsupported, while ProgramPass stays usable on
    // renderer kind 4. That gives each shader below one pass to remove and, except for the last,
    // one to keep.
    GetGraphicsCaps().hasFixedFunction = false;
    device.SetRendererKind(4);
    Converted shadowOnly =
        Convert("Shader \"S\" { SubShader { " + LightModePass("ForwardBase") + ProgramPass("ShadowCaster") + " } }");
    ASSERT_TRUE(shadowOnly.shader);
    EXPECT_TRUE(ConsoleHas("WARNING: Shader ")) << ConsoleText();
    EXPECT_TRUE(ConsoleHas("Unsupported: 'S' - Pass '' removed.\n")) << ConsoleText();
    const SubShader& sub = shadowOnly.shader->GetSubShader(0);
    // Only the shadow caster is left, so the subshader survives but is marked as needing a default
    // pass for the drawing that was removed.
    EXPECT_TRUE(sub.NeedsDefaultPass());
    EXPECT_EQ(sub.GetPassCount(), 1);
    EXPECT_EQ(sub.GetShadowCasterPassIndex(), 0);

    // Lines from the previous conversion would otherwise remain and could satisfy the next check.
    console.clear();
    // A surviving pass that is not a shadow caster does not save the subshader: with ForwardAdd
    // left over, it is rejected as a whole.
    Converted withAdd =
        Convert("Shader \"S\" { SubShader { " + LightModePass("ForwardBase") + ProgramPass("ForwardAdd") + " } }");
    EXPECT_FALSE(withAdd.shader);
    EXPECT_TRUE(ConsoleHas("Unsupported: 'S' - Has unsupported passes\n")) << ConsoleText();

    console.clear();
    // With a single unsupported pass nothing remains after removal, which is reported with a
    // different message from the case before.
    Converted single = Convert("Shader \"S\" { SubShader { " + LightModePass("ForwardBase") + " } }");
    EXPECT_FALSE(single.shader);
    EXPECT_TRUE(ConsoleHas("Unsupported: 'S' - All passes removed\n")) << ConsoleText();
}

TEST_F(PassFilteringTest, WithFixedFunctionOnlyLightmapRGBMPassesAreDroppedSilently)
{
    // Without min and max blending, a pass that uses "BlendOp Min" is unsupported although fixed
    // function is available.
    GetGraphicsCaps().hasBlendMinMax = false;
    const char* unsupported = "BlendOp Min";
    Converted rgbm = Convert(std::string("Shader \"F\" { SubShader { Pass { } Pass { Tags { \"LightMode\" = "
                                         "\"vertexlmrgbm\" } ") +
                             unsupported + " } } }");
    ASSERT_TRUE(rgbm.shader);
    // The tagged pass disappears alone and the plain one remains, without a request for a default
    // pass.
    EXPECT_EQ(rgbm.shader->GetSubShader(0).GetPassCount(), 1);
    EXPECT_FALSE(rgbm.shader->GetSubShader(0).NeedsDefaultPass());

    Converted untagged = Convert(std::string("Shader \"F\" { SubShader { Pass { } Pass { ") + unsupported +
                                 " } } SubShader { Pass { } } }");
    ASSERT_TRUE(untagged.shader);
    // Without that tag, the unsupported pass takes its whole subshader along. The one subshader
    // left is the second from the text, now at index 0.
    EXPECT_EQ(untagged.shader->GetSubShaderCount(), 1);
    EXPECT_EQ(untagged.shader->GetSubShader(0).GetPassCount(), 1);
}

TEST_F(PassFilteringTest, UnusableShadowPassStaysListedButIsNeverWalked)
{
    GetGraphicsCaps().hasBlendMinMax = false;
    const std::string text = "Shader \"Sh\" { SubShader { Pass { Tags { \"LightMode\" = \"ShadowCaster\" } BlendOp "
                             "Max } " +
                             LightModePass("ForwardBase") + " } }";
    Converted c = Convert(text);
    ASSERT_TRUE(c.shader);
    const SubShader& sub = c.shader->GetSubShader(0);
    // Two passes are stored but only one is counted for drawing. The shadow pass comes first in
    // the text, yet GetPass(0) returns the ForwardBase pass, so the unusable one sits behind the
    // usable passes and callers looping up to GetPassCount never reach it.
    EXPECT_EQ(sub.GetPassArraySize(), 2);
    ASSERT_EQ(sub.GetPassCount(), 1);
    EXPECT_EQ(sub.GetPass(0).GetLightMode(), kLightModeForwardBase);
    EXPECT_EQ(sub.GetShadowCasterPassIndex(), -1);
    // The value 4 is bit 2 alone, which belongs to ForwardBase; the unusable shadow pass adds
    // nothing.
    EXPECT_EQ(sub.GetRenderingPathBits(), 4u);
    EXPECT_FALSE(sub.IsPassUsable(1));
    // A fallback copy keeps it out as well.
    assets.MakeShader(text);
    Converted user = Convert("Shader \"User\" { SubShader { Pass { } } Fallback \"Sh\" }");
    ASSERT_TRUE(user.shader);
    ASSERT_EQ(user.shader->GetSubShaderCount(), 2);
    EXPECT_EQ(user.shader->GetSubShader(1).GetPassCount(), 1);
    EXPECT_EQ(user.shader->GetSubShader(1).GetShadowCasterPassIndex(), -1);
}

TEST_F(PassFilteringTest, SummaryFlagsFromPassesAndTags)
{
    // Each bit stands for one rendering path. "Always" passes alone give 5, bits 0 and 2, but next
    // to a "Vertex" pass only bit 0 remains. "VertexLM" with "PrePassBase" gives 2 + 8 = 10, and
    // "ForwardAdd" sets no bit. A ShadowSupport tag counts by its presence, even with the value
    // "false", while ForceNoShadowCasting is judged by its value, in either case.
    const struct
    {
        std::string passes;
        std::string tags;
        uint32_t bits;
        bool forwardAdd;
        bool addShadows;
        bool castsShadows;
    } cases[] = {
        {LightModePass("Always") + LightModePass("Always"), "", 5u, false, false, true},
        {LightModePass("Always") + LightModePass("Vertex"), "", 1u, false, false, true},
        {LightModePass("VertexLM") + LightModePass("PrePassBase"), "", 10u, false, false, true},
        {"Pass { Tags { \"LightMode\" = \"ForwardAdd\" \"ShadowSupport\" = \"false\" } }", "", 0u, true, true, true},
        {LightModePass("ForwardAdd"), "\"ForceNoShadowCasting\" = \"TRUE\"", 0u, true, false, false},
        {LightModePass("ForwardBase"), "\"ForceNoShadowCasting\" = \"False\"", 4u, false, false, true},
    };
    for (const auto& c : cases)
    {
        Converted s = Convert("Shader \"T\" { SubShader { Tags { " + c.tags + " } " + c.passes + " } }");
        ASSERT_TRUE(s.shader) << c.passes;
        const SubShader& sub = s.shader->GetSubShader(0);
        EXPECT_EQ(sub.GetRenderingPathBits(), c.bits) << c.passes;
        EXPECT_EQ(sub.HasForwardAddPass(), c.forwardAdd) << c.passes;
        EXPECT_EQ(sub.ForwardAddHasShadows(), c.addShadows) << c.passes;
        EXPECT_EQ(sub.CastsShadows(), c.castsShadows) << c.tags;
    }
}

TEST_F(ConversionTest, BuiltinShadersConvertOnTheRecordingDevice)
{
    for (const char* file : {"Normal-Diffuse.shader", "Internal-ErrorShader.shader", "Internal-GUITexture.shader",
                             "Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
                             "Internal-GUITextureBlit.shader", "Font.shader"})
    {
        Converted c = Convert(ReadBuiltinShader(file));
        ASSERT_TRUE(c.shader) << file << ": " << (c.diagnostics.empty() ? "" : c.diagnostics[0]) << ConsoleText();
        EXPECT_TRUE(c.diagnostics.empty()) << file;
        const SubShader& sub = c.shader->GetSubShader(c.shader->GetActiveSubShaderIndex());
        ASSERT_GT(sub.GetPassCount(), 0) << file;
        // Drops the calls recorded during conversion, so the counts below come from Apply alone.
        device.calls.clear();
        sub.GetPass(0).Apply(0, c.shader->GetDefaultSheet(), nullptr);
        EXPECT_EQ(device.CountCalls("SetBlendState"), 1) << file;
        // Setting combiners shows that the first pass of the active subshader runs through fixed
        // function, which the fixture enables.
        EXPECT_EQ(device.CountCalls("SetTextureCombiners"), 1) << file;
    }
}
} // namespace
} // namespace RuntimeShaderTests

namespace RuntimeShaderTests
{
namespace
{
using SubProgramConversionTest = RuntimeShaderTest;

// A device that records the constant buffers it is asked to make.
class BufferRecordingDevice : public ShaderRecordingDevice
{
  public:
    // Stores name index and size in the order of the calls; the test clears the list before each
    // program it builds.
    void RegisterConstantBuffer(int name, int size) override { buffers.emplace_back(name, size); }
    std::vector<std::pair<int, int>> buffers;
};

// GLSL texts make a plain usable program, counted.
int g_GlslPrograms = 0;
// Ignores the text and always succeeds, so the counter tells how many variants got as far as
// asking for a GPU program.
GpuProgram* MakeCountedProgram(const char*, CreateGpuProgramOutput&)
{
    ++g_GlslPrograms;
    return new GpuProgram();
}

TEST_F(SubProgramConversionTest, NativeShadowVariantsNeedTheDeviceAndBuffersRoundUp)
{
    BufferRecordingDevice recording;
    // Replaces the fixture's device, because only this one records constant buffers. It is a local
    // object, so the fixture's device is put back at the end, before this one is destroyed.
    SetGfxDevice(&recording);
    SetGlslGpuProgramFactory(&MakeCountedProgram);
    const std::string text = "Shader \"N\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { Keywords { "
                             "\"SHADOWS_NATIVE\" } \"!!GLESn\" } SubProgram \"gles \" { ConstBuffer \"Block\" 20 "
                             "Vector 0 [_InBlock] BindCB \"Block\" 3 \"!!GLESp\" } } } } }";
    ShaderDiagnostics diagnostics;
    const std::unique_ptr<ParserShader> tree =
        ParseLumaquillText(text.data(), text.size(), kShaderPlatformGLES20, &diagnostics);
    ASSERT_TRUE(tree);
    ASSERT_FALSE(diagnostics.HasErrors());
    // The cast is valid because the text declares a real Pass, not a UsePass. The tree is parsed
    // once and converted in each round, so the rounds differ only in the capability.
    const ParserPass& parsed = static_cast<const ParserPass&>(*tree->subShaders[0]->passes[0]);
    const struct
    {
        bool nativeShadows;
        int variants;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases)
    {
        // The SHADOWS_NATIVE variant is built only with shadow comparison available. Without it
        // the factory runs once, so the variant is skipped before a GPU program is requested.
        GetGraphicsCaps().hasShadowCompare = c.nativeShadows;
        recording.buffers.clear();
        g_GlslPrograms = 0;
        PropertyUsage usage;
        Program* program = CreateRuntimeProgram(*parsed.programs[1], 1, -1, diagnostics, usage);
        EXPECT_EQ(g_GlslPrograms, c.variants) << c.nativeShadows;
        ASSERT_EQ(program->GetVariantCount(), c.variants) << c.nativeShadows;
        EXPECT_TRUE(program->IsSupported());
        // The buffer: size raised to a multiple of 16, bound where BindCB says, its values noted as used.
        ASSERT_EQ(recording.buffers.size(), 1u);
        // The text asks for 20 bytes; the next multiple of 16 is 32.
        EXPECT_EQ(recording.buffers[0].second, 32);
        EXPECT_EQ(recording.buffers[0].first, FastPropertyName::Make("Block").index);
        // The variant with the buffer has no keywords and comes second in the text. The last index
        // finds it both times: 0 when the shadow variant is skipped, 1 when both exist.
        const auto& buffers = program->GetVariant(c.variants - 1)->GetParams(0).GetConstantBuffers();
        ASSERT_EQ(buffers.size(), 1u);
        EXPECT_EQ(buffers[0].size, 32);
        EXPECT_EQ(buffers[0].bindIndex, 3);
        // The binary search requires the collected name indices to be sorted.
        EXPECT_TRUE(
            std::binary_search(usage.names.begin(), usage.names.end(), FastPropertyName::Make("_InBlock").index));
        program->Release();
    }
    // The factory is global and the fixture does not reset it. Left in place, it would supply
    // programs to tests that expect none to be made.
    SetGlslGpuProgramFactory(nullptr);
    SetGfxDevice(&device);
}
} // namespace
} // namespace RuntimeShaderTests

namespace RuntimeShaderTests
{
namespace
{
using ParameterShapeTest = RuntimeShaderTest;

// Parameter shapes written in the text are clamped to what the parameter buffers hold: a matrix of 9 rows
// or a vector of 40 components must not write past the prepared values.
TEST_F(ParameterShapeTest, OversizedShapesFromTheTextAreClamped)
{
    device.SetRendererKind(4);
    // The shapes ask for far more than a 4 by 4 matrix: 9 rows, a vector of 40 components, and 200
    // rows inside a buffer of the largest int size.
    Converted c = Convert("Shader \"Shape\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { Matrix 0 "
                          "[_BigMatrix] 9 Vector 1 [_WideVector] 40 ConstBuffer \"Huge\" 2147483647 Matrix 0 [_InHuge] "
                          "200 \"v\" } } Program \"fp\" { SubProgram \"gles \" { \"f\" } } } } }");
    ASSERT_TRUE(c.shader) << (c.diagnostics.empty() ? "" : c.diagnostics[0]);
    const Program* vp = c.shader->GetSubShader(0).GetPass(0).GetState().GetProgram(kShaderVertex);
    ASSERT_NE(vp, nullptr);
    GpuProgramParameters& params = vp->GetVariant(0)->GetParams(0);
    params.MakeReady();
    for (const auto& p : params.GetValueParams())
    {
        EXPECT_LE(p.rowCount, 4);
        EXPECT_LE(p.colCount, 4);
    }
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    // Rounding 2147483647 up to a multiple of 16 would overflow an int, so the size stops at
    // 0x7FFFFFF0, the largest multiple of 16 that fits.
    EXPECT_EQ(params.GetConstantBuffers()[0].size, 0x7FFFFFF0);
    // The 64 spare bytes leave room behind the computed size, so a small overrun stays inside the
    // test's own memory.
    std::vector<uint8_t> buffer(static_cast<size_t>(params.GetValuesSize()) + 64, 0xEE);
    // The returned end shows how far the writer advanced. It must equal the announced size, or
    // callers that allocate by GetValuesSize would have a buffer of the wrong length.
    uint8_t* end = params.PrepareValues(nullptr, buffer.data(), buffer.data(), nullptr, nullptr);
    EXPECT_EQ(end - buffer.data(), params.GetValuesSize());
}
} // namespace
} // namespace RuntimeShaderTests

namespace RuntimeShaderTests
{
namespace
{
using TextureUnitTest = RuntimeShaderTest;

class CountedGlProgram : public GpuProgramGL
{
};
GpuProgram* MakeGlProgram(const char*, CreateGpuProgramOutput&)
{
    return new CountedGlProgram();
}

// A program that samples more textures than the device has image units is refused, so its only variant is
// dropped on a device that keeps only usable variants.
TEST_F(TextureUnitTest, ProgramsSamplingMoreTexturesThanImageUnitsAreRefused)
{
    SetGlslGpuProgramFactory(&MakeGlProgram);
    const std::string text = "Shader \"T\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { SetTexture 0 "
                             "[_A] 2D SetTexture 1 [_B] 2D \"!!GLESx\" } } } } }";
    ShaderDiagnostics diagnostics;
    const std::unique_ptr<ParserShader> tree =
        ParseLumaquillText(text.data(), text.size(), kShaderPlatformGLES20, &diagnostics);
    ASSERT_TRUE(tree);
    const ParserPass& parsed = static_cast<const ParserPass&>(*tree->subShaders[0]->passes[0]);
    // The program samples two textures, _A and _B. One image unit is too few, two are exactly
    // enough, so the limit itself is still allowed, and eight leave room to spare.
    const struct
    {
        int imageUnits;
        bool supported;
    } cases[] = {{1, false}, {2, true}, {8, true}};
    for (const auto& c : cases)
    {
        // Set before the program is built, because the limit is applied during creation and
        // decides whether the variant is kept.
        GetGraphicsCaps().maxTexImageUnits = c.imageUnits;
        PropertyUsage usage;
        Program* program = CreateRuntimeProgram(*parsed.programs[1], 1, -1, diagnostics, usage);
        EXPECT_EQ(program->IsSupported(), c.supported) << c.imageUnits;
        // A refused variant is removed rather than kept as unusable, so the count falls to 0 and
        // the program has nothing to select.
        EXPECT_EQ(program->GetVariantCount(), c.supported ? 1 : 0) << c.imageUnits;
        program->Release();
    }
    SetGlslGpuProgramFactory(nullptr);
}
} // namespace
} // namespace RuntimeShaderTests
