/*
 * Checks how a pass turns its render state into device state objects and which of them it sets
 * when applied. Most tests convert a small shader text, or fill a PassState by hand, and then read
 * what the fixture's device recorded: the descriptors of created states and a list of calls as
 * strings. Values that come from material properties are resolved per hash, so
 * UpdatePassStateHashes makes the entry and Apply finds it again by the same hash. Recorded calls
 * pile up, so tests clear them right before the Apply they want to count.
 */
#include "Runtime/Graphics/Lumaquill/PassState.h"

#include "RuntimeShaderTestSupport.h"

namespace RuntimeShaderTests
{
namespace
{
using PassStateTest = RuntimeShaderTest;

// Both blend factors are read from properties, so the pass has no fixed blend state and depends on
// the property sheet.
const char kPropertyBlend[] =
    "Shader \"PB\" { Properties { _SrcBlend (\"s\", Float) = 1 _DstBlend (\"d\", Float) = 0 } "
    "SubShader { Pass { Blend [_SrcBlend] [_DstBlend] } } }";

TEST_F(PassStateTest, PropertyBlendMakesOneStateEntryPerDistinctValueSet)
{
    Converted c = Convert(kPropertyBlend);
    ASSERT_TRUE(c.shader);
    Pass& pass = c.shader->GetSubShader(0).GetPass(0);
    PassState& state = pass.GetState();
    // Conversion may already have made entries, so later counts are taken relative to this one.
    const int made = state.GetDeviceStateCount();
    ASSERT_EQ(c.shader->GetPropertyUsage().size(), 2u);

    // The caller owns the returned sheet and has to release it, which the loop at the end of the
    // test does.
    auto material = [&](float src, float dst)
    {
        PropertySheet* sheet = c.shader->CreatePropertySheetCopy();
        sheet->SetFloat(FastPropertyName::Make("_SrcBlend"), src);
        sheet->SetFloat(FastPropertyName::Make("_DstBlend"), dst);
        return sheet;
    };
    PropertySheet* a = material(5, 10);
    // Repeats the defaults from the Properties block, yet still gets an entry of its own once its
    // hash is passed in.
    PropertySheet* b = material(1, 0);
    // A separate sheet with the values of a: the hash must depend on the property values and not
    // on which sheet holds them.
    PropertySheet* a2 = material(5, 10);
    const uint32_t hashA = ComputePropertyValuesHash(c.shader->GetPropertyUsage(), a);
    const uint32_t hashB = ComputePropertyValuesHash(c.shader->GetPropertyUsage(), b);
    EXPECT_NE(hashA, hashB);
    EXPECT_EQ(ComputePropertyValuesHash(c.shader->GetPropertyUsage(), a2), hashA);

    c.shader->UpdatePassStateHashes(hashA, a);
    ASSERT_EQ(state.GetDeviceStateCount(), made + 1);
    EXPECT_EQ(device.blends.back().srcBlend, 5);
    EXPECT_EQ(device.blends.back().dstBlend, 10);
    c.shader->UpdatePassStateHashes(hashB, b);
    ASSERT_EQ(state.GetDeviceStateCount(), made + 2);
    EXPECT_EQ(device.blends.back().srcBlend, 1);
    EXPECT_EQ(device.blends.back().dstBlend, 0);
    const size_t blendsMade = device.blends.size();
    // The same values again reuse the first entry: no new state objects, the same blend object set.
    c.shader->UpdatePassStateHashes(hashA, a2);
    EXPECT_EQ(state.GetDeviceStateCount(), made + 2);
    EXPECT_EQ(device.blends.size(), blendsMade);
    device.calls.clear();
    pass.Apply(hashA, a2, nullptr);
    pass.Apply(hashB, b, nullptr);
    // The number in the recorded call counts blend states from 1 in order of creation, so the
    // entry for hashA is made + 1 and the one for hashB made + 2.
    const std::string firstBlend = "SetBlendState " + std::to_string(made + 1) + " 0";
    const std::string secondBlend = "SetBlendState " + std::to_string(made + 2) + " 0";
    EXPECT_EQ(device.CountCalls(firstBlend), 1);
    EXPECT_EQ(device.CountCalls(secondBlend), 1);
    for (PropertySheet* s : {a, b, a2})
        s->Release();
}

TEST_F(PassStateTest, LiteralValuesAreClampedNeverRejected)
{
    // Out-of-range literals end at the nearest limit: source factor 12 becomes 10 and destination
    // factor -3 becomes 0. The fraction in 10.7 is gone as well, giving 10.
    const struct
    {
        int value;
        float literal;
        int expected;
    } cases[] = {
        {kPassBlendSource, 12, 10},    {kPassBlendDestination, -3, 0}, {kPassBlendColorMask, 20, 15},
        {kPassBlendOperation, 25, 20}, {kPassBlendAlphaTest, 9, 8},    {kPassBlendSourceAlpha, 10.7f, 10},
    };
    for (const auto& c : cases)
    {
        PassState state;
        state.blend[c.value].value = c.literal;
        // Literals need no property sheet, so hash 0 and a null sheet are enough.
        state.GetDeviceStates(0, nullptr);
        const GfxBlendState& b = device.blends.back();
        // Indexed by the kPassBlend constant of the case, so the order here has to follow those
        // constants; reordering either side would compare the wrong field.
        const int32_t fields[] = {b.srcBlend, b.dstBlend,     b.srcBlendAlpha,         b.dstBlendAlpha,
                                  b.blendOp,  b.blendOpAlpha, b.renderTargetWriteMask, b.alphaTest};
        EXPECT_EQ(fields[c.value], c.expected) << "value " << c.value;
    }
    PassState raster;
    raster.cull.value = 7;
    raster.depthComparison.value = 11;
    raster.GetDeviceStates(0, nullptr);
    EXPECT_EQ(device.rasters.back().cullMode, 2);
    EXPECT_EQ(device.depths.back().depthFunc, 8);
}

// Cull names the faces that are dropped. With "Back" the front faces are drawn, so Equal goes to
// the front and the back keeps Always; with "Off" both faces get Equal.
TEST_F(PassStateTest, SharedStencilGroupGoesToTheFacesThatAreDrawn)
{
    const struct
    {
        const char* cull;
        int front;
        int back;
    } cases[] = {
        {"Back", kFuncEqual, kFuncAlways},
        {"Front", kFuncAlways, kFuncEqual},
        {"Off", kFuncEqual, kFuncEqual},
    };
    for (const auto& k : cases)
    {
        Converted c = Convert(std::string("Shader \"St\" { SubShader { Pass { Cull ") + k.cull +
                              " Stencil { Ref 1 Comp Equal } } } }");
        ASSERT_TRUE(c.shader) << k.cull;
        // The last stencil state made belongs to the shader converted just above, so this has to
        // be read before another conversion.
        const GfxStencilState& s = device.stencils.back();
        EXPECT_EQ(s.stencilEnable, 1) << k.cull;
        EXPECT_EQ(s.stencilFuncFront, k.front) << k.cull;
        EXPECT_EQ(s.stencilFuncBack, k.back) << k.cull;
        device.calls.clear();
        c.shader->GetSubShader(0).GetPass(0).Apply(0, nullptr, nullptr);
        // The size of the list is the number of the newest stencil state, and the final 1 matches
        // Ref 1 in the block.
        EXPECT_EQ(device.CountCalls("SetStencilState " + std::to_string(device.stencils.size()) + " 1"), 1);
    }
    // No stencil block: the stencil state stays disabled.
    Converted plain = Convert("Shader \"St\" { SubShader { Pass { } } }");
    ASSERT_TRUE(plain.shader);
    EXPECT_EQ(device.stencils.back().stencilEnable, 0);
}

TEST_F(PassStateTest, FogFollowsTheSceneOnlyWhenThePassSaysSo)
{
    Converted scene = Convert("Shader \"F\" { SubShader { Pass { } } }");
    Converted off = Convert("Shader \"F\" { SubShader { Pass { Fog { Mode Off } } } }");
    ASSERT_TRUE(scene.shader);
    ASSERT_TRUE(off.shader);
    // Set after both conversions, so the pass without a Fog block can reach mode 2 only by looking
    // at the scene when it is applied.
    SetSceneFogMode(2);
    device.calls.clear();
    scene.shader->GetSubShader(0).GetPass(0).Apply(0, nullptr, nullptr);
    off.shader->GetSubShader(0).GetPass(0).Apply(0, nullptr, nullptr);
    // Put back before the checks, since the scene fog mode outlives this test.
    SetSceneFogMode(0);
    EXPECT_EQ(device.CountCalls("EnableFog 2"), 1);
    EXPECT_EQ(device.CountCalls("DisableFog"), 1);
}

TEST_F(PassStateTest, UnsupportedBlendOperationsAreReported)
{
    // Min needs the min/max capability, while Add has to work without it.
    const struct
    {
        const char* op;
        bool minMax;
        bool supported;
    } cases[] = {{"Min", false, false}, {"Min", true, true}, {"Add", false, true}};
    for (const auto& k : cases)
    {
        // Set before the device states are made, so that both they and the support check see the
        // capability of this case.
        GetGraphicsCaps().hasBlendMinMax = k.minMax;
        PassState state;
        state.blend[kPassBlendOperation].value = std::string(k.op) == "Min" ? 3.0f : 0.0f;
        // Colour and alpha use the same operation, so the Add case has no Min left in either half.
        state.blend[kPassBlendOperationAlpha].value = state.blend[kPassBlendOperation].value;
        state.GetDeviceStates(0, nullptr);
        EXPECT_EQ(state.IsSupportedByDevice(), k.supported) << k.op << " " << k.minMax;
    }
}
} // namespace
} // namespace RuntimeShaderTests
