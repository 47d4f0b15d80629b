/*
 * Converts small shader sources written inline and checks what their passes do: the light mode
 * read from tags, the vertex channels derived for fixed-function drawing, the screen grabs, and
 * the reasons for refusing a pass. Text goes through Convert to a shader and on to a pass of its
 * first subshader; results are read from the pass, the console or the fixture's recording device.
 * The grab tests also work on the global property sheet, the temporary texture pool and one camera
 * flag, so they set the camera query and the flag before applying a pass.
 */
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Graphics/Shaders/ShaderTestSupport.h"

#include "RuntimeShaderTestSupport.h"

namespace RuntimeShaderTests
{
namespace
{
using ShaderPassTest = RuntimeShaderTest;

// The shader is named P because the refusal tests below look for that name in the console text.
std::string PassWith(const std::string& body)
{
    return "Shader \"P\" { SubShader { Pass { " + body + " } } }";
}

TEST_F(ShaderPassTest, LightModeComesFromTheTagOrFromLighting)
{
    // The first case is in lower case and still matches. An unknown name falls back to
    // kLightModeAlways with a report; without the tag, Lighting On gives the vertex mode.
    const struct
    {
        std::string body;
        int mode;
        // Null when ReadTags must report nothing, otherwise the exact text of its single report.
        const char* error;
    } cases[] = {
        {"Tags { \"LightMode\" = \"forwardbase\" }", kLightModeForwardBase, nullptr},
        {"Tags { \"LightMode\" = \"ShadowCaster\" }", kLightModeShadowCaster, nullptr},
        {"Tags { \"LightMode\" = \"PrePassFinal\" }", kLightModePrePassFinal, nullptr},
        {"Tags { \"LightMode\" = \"Sideways\" }", kLightModeAlways, "Invalid lightMode: Sideways"},
        {"Lighting On", kLightModeVertex, nullptr},
        {"Lighting Off", kLightModeAlways, nullptr},
    };
    for (const auto& c : cases)
    {
        Converted converted = Convert(PassWith(c.body));
        ASSERT_TRUE(converted.shader) << c.body;
        // Created after Convert, so that it holds what ReadTags reports and nothing from the
        // conversion.
        ShaderTests::ReportCapture reports;
        EXPECT_EQ(converted.shader->GetSubShader(0).GetPass(0).ReadTags(), c.mode) << c.body;
        if (c.error != nullptr)
        {
            ASSERT_EQ(reports.Get().size(), 1u);
            EXPECT_EQ(reports.Get()[0], c.error);
        }
        else
        {
            EXPECT_TRUE(reports.Get().empty()) << c.body;
        }
    }
}

TEST_F(ShaderPassTest, SoftVegetationOptionSetsTheLowBit)
{
    // The option is matched without regard to case, and also when another name follows it.
    for (const char* value : {"softvegetation", "SoftVegetation Other"})
    {
        Converted c = Convert(PassWith(std::string("Tags { \"RequireOptions\" = \"") + value + "\" }"));
        ASSERT_TRUE(c.shader);
        Pass& pass = c.shader->GetSubShader(0).GetPass(0);
        // Called for its effect on the light mode word; the returned mode is not needed here.
        pass.ReadTags();
        EXPECT_EQ(pass.GetLightModeWord(), 1u) << value;
    }
}

// TestCamera is handed over as a plain function, so its answer is steered from here. The value
// outlives a test: each grab test sets it first.
bool g_HasCamera = true;
// Only the viewport's size is written. The rectangle 0, 0, 64, 32 expected below relies on its
// first two values already being zero.
bool TestCamera(GrabCameraInfo& out)
{
    out.width = 64;
    out.height = 32;
    out.viewport[2] = 64;
    out.viewport[3] = 32;
    return g_HasCamera;
}

TEST_F(ShaderPassTest, NamedGrabsCopyOncePerCameraAndTheUnnamedOneEveryTime)
{
    SetGrabCameraQuery(&TestCamera);
    g_HasCamera = true;
    Converted named = Convert("Shader \"G\" { SubShader { GrabPass { \"_Back\" } GrabPass { \"_Back\" } } }");
    Converted unnamed = Convert("Shader \"G\" { SubShader { GrabPass { } GrabPass { } } }");
    ASSERT_TRUE(named.shader);
    ASSERT_TRUE(unnamed.shader);
    const SubShader& n = named.shader->GetSubShader(0);
    ASSERT_EQ(n.GetPassCount(), 2);
    EXPECT_EQ(n.GetPass(0).Apply(0, nullptr, nullptr), nullptr);
    // Both passes name "_Back", so this one finds the copy made for the same camera: one texture,
    // one device copy.
    n.GetPass(1).Apply(0, nullptr, nullptr);
    EXPECT_EQ(GetGrabTextureCount(), 1);
    const TexEnv* env = GetGlobalPropertySheet()->LookupTexEnv(FastPropertyName::Make("_Back"));
    ASSERT_NE(env, nullptr);
    auto* texture = dynamic_cast<RenderTexture*>(env->GetTextureObject());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device.grabs[texture->GetColorSurface()], 1);
    EXPECT_EQ(device.lastGrab, (std::vector<int>{0, 0, 64, 32}));
    EXPECT_EQ(texture->GetFilterMode(), 1);
    EXPECT_EQ(texture->GetDepthFormat(), kRTDepth24);
    EXPECT_EQ(env->GetTexGenMode(), 3);
    EXPECT_EQ(texture->GetWidth(), 64);

    // The unnamed grab copies at every pass, into "_GrabTexture", giving back and taking one texture.
    TempRenderTexturePool& pool = *GetTempRenderTexturePoolPtr();
    const SubShader& u = unnamed.shader->GetSubShader(0);
    u.GetPass(0).Apply(0, nullptr, nullptr);
    u.GetPass(1).Apply(0, nullptr, nullptr);
    // One texture for "_Back" and one for the unnamed grab. The second unnamed pass gave its
    // texture back before taking one, so the count does not reach 3.
    EXPECT_EQ(GetGrabTextureCount(), 2);
    EXPECT_EQ(pool.GetTakenCount(), 2);
    const TexEnv* grab = GetGlobalPropertySheet()->LookupTexEnv(FastPropertyName::Make("_GrabTexture"));
    ASSERT_NE(grab, nullptr);
    auto* grabTexture = dynamic_cast<RenderTexture*>(grab->GetTextureObject());
    ASSERT_NE(grabTexture, nullptr);
    // Two copies on one surface show that the second pass got the same texture from the pool
    // again.
    EXPECT_EQ(device.grabs[grabTexture->GetColorSurface()], 2);

    // The camera is done: everything goes back, and the next camera copies again.
    ReturnGrabTextures();
    EXPECT_EQ(GetGrabTextureCount(), 0);
    EXPECT_EQ(pool.GetTakenCount(), 0);
    n.GetPass(0).Apply(0, nullptr, nullptr);
    n.GetPass(1).Apply(0, nullptr, nullptr);
    // The pool may hand either texture to "_Back", so the copies are summed: 1 and 2 from the
    // first camera, plus 1 for the next one, make 4.
    EXPECT_EQ(device.grabs[texture->GetColorSurface()] + device.grabs[grabTexture->GetColorSurface()], 4);

    // Without a camera being rendered a grab does nothing.
    ReturnGrabTextures();
    g_HasCamera = false;
    n.GetPass(0).Apply(0, nullptr, nullptr);
    EXPECT_EQ(GetGrabTextureCount(), 0);
}

// ForgetGrabTextures empties the grab list but leaves the pool's books alone, so one texture still
// counts as taken. ReturnGrabTextures brings both counts to 0.
TEST_F(ShaderPassTest, ForgettingGrabTexturesReturnsNothing)
{
    SetGrabCameraQuery(&TestCamera);
    g_HasCamera = true;
    Converted c = Convert("Shader \"G\" { SubShader { GrabPass { \"_Kept\" } } }");
    ASSERT_TRUE(c.shader);
    c.shader->GetSubShader(0).GetPass(0).Apply(0, nullptr, nullptr);
    ForgetGrabTextures();
    EXPECT_EQ(GetGrabTextureCount(), 0);
    EXPECT_EQ(GetTempRenderTexturePoolPtr()->GetTakenCount(), 1);
}

TEST_F(ShaderPassTest, DefaultChannelsFollowLightingColourAndTexGen)
{
    Converted c =
        Convert("Shader \"C\" { Properties { _A (\"a\", 2D) = \"white\" {} _B (\"b\", 2D) = \"white\" "
                "{ TexGen SphereMap } _C (\"c\", 2D) = \"white\" { TexGen ObjectLinear } } SubShader { Pass { "
                "Lighting On ColorMaterial AmbientAndDiffuse SetTexture [_A] { combine texture } "
                "SetTexture [_B] { combine texture } SetTexture [_C] { combine texture } } } }");
    ASSERT_TRUE(c.shader);
    Pass& pass = c.shader->GetSubShader(0).GetPass(0);
    // The TexGen modes are declared in the Properties block, so they reach the pass through the
    // default sheet passed here.
    const uint32_t channels = pass.GetChannels(c.shader->GetDefaultSheet());
    const VertexChannelMap& map = pass.GetDefaultChannels();
    EXPECT_EQ(map.sources[1], kVertexChannelVertex);
    EXPECT_EQ(map.sources[2], kVertexChannelColor);
    EXPECT_EQ(map.sources[3], kVertexChannelNormal);
    // Target 5 is texture stage 0; targets 6 and 7, tested below, are stages 1 and 2.
    EXPECT_EQ(map.sources[5], kVertexChannelTexCoord0);
    // Stage 1 (sphere map) needs normals only; stage 2 (object linear, texgen 2) adds nothing.
    EXPECT_EQ(map.targetMask & (1u << 6), 0u);
    EXPECT_EQ(map.targetMask & (1u << 7), 0u);
    // This mask counts source channels, not targets. The normal is in it for lighting and the
    // sphere map, the colour for ColorMaterial.
    EXPECT_EQ(channels, (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) | (1u << kVertexChannelColor) |
                            (1u << kVertexChannelTexCoord0));
}

TEST_F(ShaderPassTest, FragmentOnlyPassWithoutFixedFunctionIsRefused)
{
    GetGraphicsCaps().hasFixedFunction = false;
    device.SetRendererKind(4);
    Converted c = Convert(PassWith("Name \"Frag\" Program \"fp\" { SubProgram \"gles \" { \"f\" } }"));
    EXPECT_FALSE(c.shader);
    // The pass is declared as "Frag", but the message gives its name in upper case.
    EXPECT_NE(ConsoleText().find("Unsupported: 'P' - Pass 'FRAG' has no shader programs (Fixed-Function not "
                                 "supported)\n"),
              std::string::npos)
        << ConsoleText();
}

TEST_F(ShaderPassTest, CombinersTheDeviceRefusesMakeThePassUnsupported)
{
    // One refused combiner drops the pass. Its subshader is the only one, so the whole conversion
    // fails and reports that as well.
    device.failCombiners = true;
    Converted c = Convert(PassWith("SetTexture [_X] { combine texture }"));
    EXPECT_FALSE(c.shader);
    EXPECT_TRUE(ConsoleHas("Unsupported: 'P' - Invalid texture combiner\n")) << ConsoleText();
    EXPECT_TRUE(c.Has("No subshaders can run on this graphics card"));
}
} // namespace
} // namespace RuntimeShaderTests
