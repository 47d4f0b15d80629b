/*
 * Checks the helpers that turn lights, texture bindings and shader-lab style values into device
 * parameters and calls, along with the default render states and the state object cache. A
 * recording device writes each texture or state call as a line of text, and the tests compare the
 * whole list, so order and number of calls count too. Light and fog results are not calls and are
 * read back from the device's own records. The GraphicsHelper tests go through the global device
 * and a property sheet, both of which their fixture sets up and takes down.
 */
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/GfxVertexLight.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The comparison allows a few units of rounding and treats -0 and 0 as equal, which matters where
// a direction has been negated.
void ExpectVector(const Vector4f& expected, const Vector4f& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
    EXPECT_FLOAT_EQ(expected.w, actual.w) << what;
}

// Records the texture and state calls the helpers under test make.
class StateRecordingDevice : public RecordingGfxDevice
{
  public:
    void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension, float mipBias) override
    {
        calls.push_back("SetTexture " + std::to_string(shaderType) + " " + std::to_string(unit) + " " +
                        std::to_string(samplerUnit) + " " + std::to_string(texture) + " " + std::to_string(dimension) +
                        " " + FormatFloat(mipBias));
    }
    // Of the matrix only element 12 is logged, which is enough to see that the binding's own
    // matrix was passed on.
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override
    {
        calls.push_back("SetTextureTransform " + std::to_string(unit) + " " + std::to_string(dimension) + " " +
                        std::to_string(texGen) + " " + std::to_string(identity) + " " + FormatFloat(matrix[12]));
    }
    // The state pointer is not logged, so the tests can pass null for it.
    void SetBlendState(const DeviceBlendState*, float alphaRef) override
    {
        calls.push_back("SetBlendState " + FormatFloat(alphaRef));
    }
    void SetColor(const ColorRGBAf& c) override
    {
        calls.push_back("SetColor " + FormatFloat(c.r) + " " + FormatFloat(c.g) + " " + FormatFloat(c.b) + " " +
                        FormatFloat(c.a));
    }
    // One component is logged from each of three colours, and the unnamed third colour is left
    // out. Expected lines therefore read as ambient red, diffuse green, emission alpha and
    // shininess.
    void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf&,
                     const ColorRGBAf& emission, float shininess) override
    {
        calls.push_back("SetMaterial " + FormatFloat(ambient.r) + " " + FormatFloat(diffuse.g) + " " +
                        FormatFloat(emission.a) + " " + FormatFloat(shininess));
    }
};

class VertexLightParams : public ::testing::Test
{
  protected:
    // The order of these two members matters: params refers to the device's own values and is
    // initialised after it.
    StateRecordingDevice device;
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
};

TEST_F(VertexLightParams, SpotLightOfNinetyDegrees)
{
    params.SetMatrixParam(kShaderMatView, Matrix4x4f()); // identity; the built-in matrices start zero
    GfxVertexLight light;
    light.color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    light.position = Vector4f(1.0f, 2.0f, 3.0f, 1.0f);
    light.spotDirection = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    light.range = 4.0f;
    light.attenuationQuad = 25.0f;
    light.spotAngle = 90.0f;
    SetupVertexLightParams(device, 2, light);

    // For a 90 degree spot, x is the cosine of the half angle, cos 45 = 0.7071. The value of y is
    // 1 / (cos 22.5 - cos 45) = 1 / 0.21677 = 4.6131, the scale for the fall-off between the inner
    // and outer cone. The quadratic factor is passed through as z, and w is the range squared, 4 x
    // 4 = 16.
    const Vector4f atten = params.GetVectorParam(kShaderVecLightAtten0 + 2);
    EXPECT_EQ(0.70710677f, atten.x);
    EXPECT_EQ(4.6131263f, atten.y);
    EXPECT_EQ(25.0f, atten.z);
    EXPECT_EQ(16.0f, atten.w);
    ExpectVector(Vector4f(0.5f, 0.25f, 1.0f, 1.0f), params.GetVectorParam(kShaderVecLightColor0 + 2), "colour");
    ExpectVector(Vector4f(1.0f, 2.0f, 3.0f, 1.0f), params.GetVectorParam(kShaderVecLightPosition0 + 2), "position");
    // The spot direction is stored negated: with an identity view, (0, 0, 1) becomes (0, 0, -1).
    ExpectVector(Vector4f(0.0f, 0.0f, -1.0f, 0.0f), params.GetVectorParam(kShaderVecSpotDirection0 + 2), "spot");
    // Other lights keep their defaults.
    ExpectVector(Vector4f(1.0f, 0.0f, 0.0f, 0.0f), params.GetVectorParam(kShaderVecLightPosition0 + 3), "light 3");
}

TEST_F(VertexLightParams, PointLightAtTheViewOrigin)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(-5.0f, 0.0f, 2.0f));
    params.SetMatrixParam(kShaderMatView, view);
    GfxVertexLight light;
    // The w given here is 0, yet the view translation must still apply: 5 - 5 = 0 and -2 + 2 = 0,
    // and the stored position has w 1. For a point light the incoming w is thus not relied on.
    light.position = Vector4f(5.0f, 0.0f, -2.0f, 0.0f);
    light.range = 3.0f;
    light.attenuationQuad = 7.0f;
    light.type = 0;
    SetupVertexLightParams(device, 0, light);

    ExpectVector(Vector4f(0.0f, 0.0f, 0.0f, 1.0f), params.GetVectorParam(kShaderVecLightPosition0), "position");
    // Without a cone, x and y take the fixed values -1 and 1; w is the range squared, 3 x 3 = 9.
    ExpectVector(Vector4f(-1.0f, 1.0f, 7.0f, 9.0f), params.GetVectorParam(kShaderVecLightAtten0), "atten");
    ExpectVector(Vector4f(0.0f, 0.0f, 1.0f, 0.0f), params.GetVectorParam(kShaderVecSpotDirection0), "spot");
}

TEST_F(VertexLightParams, DirectionalLightPointsTowardsTheLightWithoutTranslation)
{
    Matrix4x4f view; // 90 degrees about z: x -> y, plus a translation that must not apply
    view.SetZero();
    view(0, 1) = -1.0f;
    view(1, 0) = 1.0f;
    view(2, 2) = 1.0f;
    view(3, 3) = 1.0f;
    view(0, 3) = 10.0f;
    params.SetMatrixParam(kShaderMatView, view);
    GfxVertexLight light;
    light.position = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
    light.type = kGfxLightDirectional;
    light.range = 2.0f;
    SetupVertexLightParams(device, 7, light);
    // The rotation takes (1, 0, 0) to (0, 1, 0), and the result is negated to (0, -1, 0). The w of
    // 0 marks a direction, and the translation of 10 must not show up in x.
    ExpectVector(Vector4f(-0.0f, -1.0f, -0.0f, 0.0f), params.GetVectorParam(kShaderVecLightPosition0 + 7), "dir");
    ExpectVector(Vector4f(-1.0f, 1.0f, 0.0f, 4.0f), params.GetVectorParam(kShaderVecLightAtten0 + 7), "atten");

    SetupVertexLightParams(device, 8, light); // no such light: nothing written
    // The valid lights are 0 to 7. Spot direction 0 is the slot to look at because the groups lie
    // eight apart: position 2 is vector 10 and spot direction 3 is vector 19, so position 0 + 8 =
    // 16 is spot direction 0. An unchecked index 8 would write its position there.
    ExpectVector(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), params.GetVectorParam(kShaderVecSpotDirection0), "untouched");
}

TEST(RenderStateDescriptions, DefaultsAreTheShaderPassDefaults)
{
    const GfxBlendState blend;
    EXPECT_EQ(kBlendOne, blend.srcBlend);
    EXPECT_EQ(kBlendZero, blend.dstBlend);
    // 15 has all four colour channel bits set, just as the stencil masks of 255 below cover all
    // eight bits.
    EXPECT_EQ(15, blend.renderTargetWriteMask);
    EXPECT_EQ(kFuncDisabled, blend.alphaTest);
    const GfxDepthState depth;
    EXPECT_EQ(1, depth.depthWrite);
    EXPECT_EQ(kFuncLess, depth.depthFunc);
    const GfxStencilState stencil;
    EXPECT_EQ(0, stencil.stencilEnable);
    EXPECT_EQ(255, stencil.readMask);
    EXPECT_EQ(255, stencil.writeMask);
    EXPECT_EQ(kFuncAlways, stencil.stencilFuncFront);
    EXPECT_EQ(kFuncAlways, stencil.stencilFuncBack);
    EXPECT_EQ(kStencilOpKeep, stencil.stencilZFailOpBack);
    const GfxRasterState raster;
    EXPECT_EQ(kCullBack, raster.cullMode);
    EXPECT_EQ(0.0f, raster.slopeScaledDepthBias);
}

// The least the cache needs from a state object: it can be built from a description. Keeping the
// description lets the test see which one an object was made for.
struct CountedState
{
    explicit CountedState(const GfxBlendState& d) : desc(d) {}
    GfxBlendState desc;
};

TEST(RenderStateDescriptions, CacheGivesOneObjectPerDistinctDescription)
{
    GfxStateObjectCache<GfxBlendState, CountedState> cache;
    GfxBlendState a;
    GfxBlendState b;
    b.alphaToMask = 1;
    bool isNew = false;
    CountedState* first = cache.Get(a, &isNew);
    EXPECT_TRUE(isNew);
    // The description passed here is a separate temporary equal to a, so the cache has to compare
    // contents and not addresses. The flag is written on a hit too, going back to false.
    EXPECT_EQ(first, cache.Get(GfxBlendState(), &isNew));
    EXPECT_FALSE(isNew);
    CountedState* second = cache.Get(b, &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_NE(first, second);
    EXPECT_EQ(1, second->desc.alphaToMask);
    EXPECT_EQ(2u, cache.Size());
}

TEST(ApplyTexEnvToUnit, BindsAndSetsTheTransformOnlyForTheFirstEightUnits)
{
    StateRecordingDevice device;
    TexEnvBinding binding;
    binding.textureID = 42;
    binding.mipBias = -0.5f;
    // Dimension 3, texture generation mode 2 and no identity matrix; these reappear in that order
    // in the SetTextureTransform line.
    binding.SetFlags(3, 2, false);
    binding.matrix[12] = 0.25f;
    ApplyTexEnvToUnit(device, 3, 1, binding);
    // Unit 8 is the ninth, so its texture is bound but no transform is set.
    ApplyTexEnvToUnit(device, 8, 8, binding);
    const std::vector<std::string> expected = {
        "SetTexture 2 3 1 42 3 -0.5",
        "SetTextureTransform 3 3 2 0 0.25",
        "SetTexture 2 8 8 42 3 -0.5",
    };
    EXPECT_EQ(expected, device.calls);
}

// The sheet of the helper tests: property P(i) reads the float i / 2 and the vector (i, i, i, 1).
class GraphicsHelperTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The GraphicsHelper calls take no device argument, so this one is made the global device
        // for them to reach.
        SetGfxDevice(&device);
        sheet = new Lumaquill::PropertySheet();
    }
    void TearDown() override
    {
        // The sheet is given up through Release and not deleted directly. The global pointer is
        // cleared because the device is a member and dies with the fixture.
        sheet->Release();
        SetGfxDevice(nullptr);
    }
    // Stores a float and a vector under the same name, chosen so that the result shows which was
    // read: P(2) gives 1 as a float and (2, 2, 2, 1) as a vector. Being called while the arguments
    // are evaluated, it has filled the sheet before the helper runs.
    int P(int i)
    {
        const std::string text = "_HelperValue" + std::to_string(i);
        const Lumaquill::FastPropertyName name = Lumaquill::FastPropertyName::Make(text.c_str());
        const float v = static_cast<float>(i);
        sheet->SetFloat(name, v * 0.5f);
        sheet->SetVectorXYZW(name, v, v, v, 1.0f);
        return name.index;
    }
    StateRecordingDevice device;
    Lumaquill::PropertySheet* sheet = nullptr;
};

// A property of -1 names none, so the literal value is used.
GfxFloatValue Float(float v, int property = -1)
{
    GfxFloatValue value;
    value.value = v;
    value.propertyIndex = property;
    return value;
}

// The property belongs to the colour as a whole; the four components are made without one, and a
// test can still give a single component its own.
GfxColorValue Color(float r, float g, float b, float a, int property = -1)
{
    GfxColorValue value;
    value.components[0] = Float(r);
    value.components[1] = Float(g);
    value.components[2] = Float(b);
    value.components[3] = Float(a);
    value.propertyIndex = property;
    return value;
}

TEST_F(GraphicsHelperTest, ValuesComeFromTheSheetWhereAPropertyIsNamed)
{
    GraphicsHelper::SetBlendState(nullptr, Float(0.3f), sheet);
    GraphicsHelper::SetBlendState(nullptr, Float(0.3f, P(3)), sheet);
    GraphicsHelper::SetColor(Color(0.1f, 0.2f, 0.3f, 0.4f), sheet);
    GraphicsHelper::SetColor(Color(0.1f, 0.2f, 0.3f, 0.4f, P(2)), sheet);
    GfxColorValue mixed = Color(0.1f, 0.2f, 0.3f, 0.4f);
    // Only green names a property, so it is read as a float, 5 / 2 = 2.5, while the other
    // components keep their literals. A property on the whole colour is read as a vector instead
    // and replaces all four.
    mixed.components[1] = Float(0.2f, P(5));
    GraphicsHelper::SetColor(mixed, sheet);
    // Shininess names P(6), so 6 / 2 = 3 replaces the literal 8.
    GraphicsHelper::SetMaterial(Color(0.5f, 0, 0, 0), Color(0, 0.75f, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 1, P(4)),
                                Float(8.0f, P(6)), sheet);
    const std::vector<std::string> expected = {
        "SetBlendState 0.3", "SetBlendState 1.5",        "SetColor 0.1 0.2 0.3 0.4",
        "SetColor 2 2 2 1",  "SetColor 0.1 2.5 0.3 0.4", "SetMaterial 0.5 0.75 1 3",
    };
    EXPECT_EQ(expected, device.calls);
}

TEST_F(GraphicsHelperTest, EnableFogBuildsTheFogRecord)
{
    // Only the end distance names a property, so 4 / 2 = 2 takes the place of the literal 9; the
    // other values reach the record unchanged.
    GraphicsHelper::EnableFog(kFogExp2, Float(1.0f), Float(9.0f, P(4)), Float(0.25f), Color(0.5f, 0.5f, 0.5f, 1.0f),
                              sheet);
    const GfxFogParams& fog = device.GetFogParams();
    EXPECT_EQ(kFogExp2, fog.mode);
    EXPECT_EQ(1.0f, fog.start);
    EXPECT_EQ(2.0f, fog.end);
    EXPECT_EQ(0.25f, fog.density);
    EXPECT_EQ(0.5f, fog.color.r);
    EXPECT_EQ(1.0f, fog.color.a);
}
} // namespace
