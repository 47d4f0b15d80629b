// The OpenGL ES 2.0 device on the GL recorder: the exact GL calls of state invalidation, clearing, render
// state, texture units, combiners and render surfaces. The device is made as production makes it
// (CreateGLES20Device over a scripted driver), so the capability record is the one the driver implies.
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

// What the scripted driver reports before a device is made on it. An extension's name and its
// entry points are listed separately, so a test that changes one list has to keep the other in
// step, as GLES20MultisampleTest does.
struct DriverScript
{
    const char* extensions =
        "GL_OES_packed_depth_stencil GL_OES_depth_texture GL_EXT_discard_framebuffer GL_NV_draw_buffers "
        "GL_NV_fbo_color_attachments";
    std::vector<const char*> exported = {"glDiscardFramebufferEXT", "glDrawBuffersNV"};
    // CombinersNeedAnAttributePerStageBesidesPositionColourAndNormal and the list of disabled
    // arrays in the invalidation test both count on this 8.
    int vertexAttribs = 8;
    int textureUnits = 8;
};

// Gives each test its own device over its own recorder. The usual pattern is to set something up,
// call Take() to throw away those calls, act, and compare the next Take() with the expected text.
// Tests may change the global capabilities freely, because DropDevice restores them.
class GLES20DeviceTest : public ::testing::Test
{
  protected:
    // GLES20MultisampleTest overrides this and calls MakeDevice with its own script, so the
    // default device is not made there.
    void SetUp() override { MakeDevice(DriverScript()); }

    // Everything the driver reports has to be scripted before CreateGLES20Device, which derives
    // the capability record from it. Changing the recorder's answers afterwards does not change a
    // record that is already filled.
    void MakeDevice(const DriverScript& script)
    {
        // Puts the earlier capabilities back before they are saved below. Without this, a second
        // call would save the first device's record and later restore that one.
        DropDevice();
        m_SavedCaps = GetGraphicsCaps();
        m_HaveSavedCaps = true;
        m_Recorder->SetString(GL_EXTENSIONS, script.extensions);
        // The test of tiny alpha references asserts alphaTestOffForTinyGreater, which it expects
        // to be set under this renderer name.
        m_Recorder->SetString(GL_RENDERER, "PowerVR SGX 543");
        for (const char* name : script.exported)
            m_Recorder->ExportFunction(name);
        m_Recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, script.vertexAttribs);
        m_Recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, script.textureUnits);
        m_Recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        m_Recorder->SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
        m_Recorder->SetInteger(GL_MAX_SAMPLES_APPLE, 4);
        m_Recorder->SetInteger(GL_DEPTH_BITS, 24);
        {
            // The capture lasts until the end of this block, so its text is copied into
            // m_CreationText while it still exists.
            ScopedConsoleCapture quiet;
            m_Device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
            m_CreationText = quiet.GetText();
        }
        SetGfxDevice(m_Device);
        // Creation issues GL calls of its own. Dropping them here means that the first Take() of a
        // test holds just what the test caused.
        m_Recorder->ClearCalls();
    }

    // Can be called at any time, also before a device exists and twice in a row: the null pointer
    // and the cleared flag turn the second call into a no-op.
    void DropDevice()
    {
        if (m_Device != nullptr)
        {
            // The global pointer is reset first, so that nothing can reach the device through it
            // during or after the delete.
            SetGfxDevice(nullptr);
            delete m_Device;
            m_Device = nullptr;
        }
        // Without the flag, the first MakeDevice of a test would overwrite the global record with
        // an m_SavedCaps that was never filled.
        if (m_HaveSavedCaps)
            GetGraphicsCaps() = m_SavedCaps;
        m_HaveSavedCaps = false;
    }

    void TearDown() override { DropDevice(); }

    // Returns the calls recorded since the last Take() and empties the recorder. Called without
    // using the result, it discards the calls of the setup before it.
    Calls Take()
    {
        Calls calls = m_Recorder->GetCalls();
        m_Recorder->ClearCalls();
        return calls;
    }

    // Compares the whole text of a call, arguments included, and says nothing about where in the
    // list it stands. Tests that care about order compare complete Calls lists instead.
    static bool Has(const Calls& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Counts calls whatever their arguments. Callers include the opening parenthesis in the
    // prefix, so that a longer function name with the same beginning is not counted.
    static int CountPrefix(const Calls& calls, const std::string& prefix)
    {
        // rfind with position 0 can match at the start of the string and nowhere else, which makes
        // it a prefix test.
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    GfxDeviceGLES20& Device() { return *m_Device; }

    // Declared before the other members, so it is destroyed after them. The device itself is
    // already deleted in TearDown, while the recorder can still take its GL calls.
    ScopedGLRecorder m_Recorder;
    GfxDeviceGLES20* m_Device = nullptr;
    GfxCapabilities m_SavedCaps;
    bool m_HaveSavedCaps = false;
    std::string m_CreationText;
};

// ---- Object, invalidation and clearing ---------------------------------------------------------------------

TEST_F(GLES20DeviceTest, CreationPrintsTheDeviceLineAndSetsTheConstantAnswers)
{
    // The text was captured in MakeDevice, since the device prints it during creation, before the
    // test body runs.
    EXPECT_NE(m_CreationText.find("Creating OpenGLES2.0 graphics device\n"), std::string::npos);
    EXPECT_EQ(Device().GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_TRUE(Device().IsThreadable());
    EXPECT_TRUE(Device().UsesBottomLeftOrigin());
    EXPECT_FALSE(Device().UsesHalfTexelOffset());
    EXPECT_TRUE(Device().IsValidState());
    EXPECT_TRUE(Device().PresentsAtEndOfFrame());
    EXPECT_EQ(Device().GetBackBufferColorSurface(), Device().GetSurfaces().GetBackBufferColor());
    EXPECT_EQ(Device().GetBackBufferDepthSurface(), Device().GetSurfaces().GetBackBufferDepth());
    EXPECT_EQ(GetGraphicsCaps().maxTextureSize, 4096);
    // GL_DEPTH_BITS 24 (scripted) of the framebuffer bound at creation.
    EXPECT_EQ(Device().GetBackBufferDepthFormat(), kBackBufferDepth24);
}

// The complete list is compared, so the order counts as well as the calls. The attribute numbers
// run 0, 2, 1 because the normal has attribute 2 and the colour attribute 1.
TEST_F(GLES20DeviceTest, InvalidateStateSendsFrontFaceThenTheDepthStateItRecords)
{
    Device().InvalidateState();
    // Every attribute array goes off (position, normal, colour, then the 5 texture units' coordinates).
    EXPECT_EQ(Take(),
              (Calls{"glFrontFace(GL_CW)", "glDisableVertexAttribArray(0)", "glDisableVertexAttribArray(2)",
                     "glDisableVertexAttribArray(1)", "glDisableVertexAttribArray(3)", "glDisableVertexAttribArray(4)",
                     "glDisableVertexAttribArray(5)", "glDisableVertexAttribArray(6)", "glDisableVertexAttribArray(7)",
                     "glDepthFunc(GL_NEVER)", "glDisable(GL_DEPTH_TEST)", "glDepthMask(0)"}));
    // After invalidation the caches hold values that no real setting has, such as -1 for a flag or
    // -1000 for an offset. The next set of each therefore differs from its cache and is sent. An
    // active unit count of 0 does the same for textures, which bind again at or above the count.
    const DeviceStateGLES20& s = Device().GetState();
    EXPECT_EQ(s.colorMaskGL, -1);
    EXPECT_EQ(s.blendEnabledGL, -1);
    EXPECT_EQ(s.alphaRef, -1.0f);
    EXPECT_EQ(s.polygonOffsetGL[0], -1000.0f);
    EXPECT_EQ(s.activeUnitCount, 0);
    EXPECT_EQ(s.matrixDirty, 7u);
    EXPECT_EQ(Device().GetFogParams().mode, -1);
}

// The blend state is set first so that there is a known mask and a current blend object which the
// clear could wrongly disturb.
TEST_F(GLES20DeviceTest, DepthOnlyClearLeavesColourMaskAndBlendAloneWithDepthTestOffAndWritesOn)
{
    GfxBlendState blend;
    const DeviceBlendState* blendState = Device().CreateBlendState(blend);
    Device().SetBlendState(blendState, 0.0f);
    const int maskBefore = Device().GetState().colorMaskGL;
    Take();

    Device().Clear(kGfxClearDepth, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    const Calls calls = Take();
    EXPECT_EQ(CountPrefix(calls, "glColorMask("), 0);
    EXPECT_EQ(CountPrefix(calls, "glClearColor("), 0);
    EXPECT_TRUE(Has(calls, "glDepthFunc(GL_NEVER)"));
    EXPECT_TRUE(Has(calls, "glDisable(GL_DEPTH_TEST)"));
    // glClear obeys the depth write mask, so writes have to be on or the clear would leave the
    // depth buffer as it was.
    EXPECT_TRUE(Has(calls, "glDepthMask(1)"));
    // 0x100 is GL_DEPTH_BUFFER_BIT alone, with no colour or stencil bit.
    EXPECT_TRUE(Has(calls, "glClear(0x100)"));
    EXPECT_EQ(Device().GetState().colorMaskGL, maskBefore);
    EXPECT_EQ(Device().GetState().currentBlendState, blendState);

    // The recorded depth object matches the GL, so the wanted state is restored by the next set.
    GfxDepthState wanted;
    Device().SetDepthState(Device().CreateDepthState(wanted));
    // The clear left the test off, the function at GL_NEVER and writes on. The default state wants
    // the test, GL_LESS and writes, so two calls are enough and glDepthMask is not repeated.
    EXPECT_EQ(Take(), (Calls{"glEnable(GL_DEPTH_TEST)", "glDepthFunc(GL_LESS)"}));
}

// The blend state writes red only. glClear obeys the colour mask, so without the full mask the
// clear would change just the red channel.
TEST_F(GLES20DeviceTest, ColourClearForcesTheFullMaskAndForgetsTheBlendState)
{
    GfxBlendState blend;
    blend.renderTargetWriteMask = kColorWriteR;
    Device().SetBlendState(Device().CreateBlendState(blend), 0.0f);
    Take();
    Device().Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    const Calls calls = Take();
    EXPECT_TRUE(Has(calls, "glColorMask(1, 1, 1, 1)"));
    EXPECT_TRUE(Has(calls, "glClearColor(0, 1, 0, 1)"));
    // With no current blend state, setting the same object again is not taken for a repeat, and
    // its red-only mask reaches the GL again.
    EXPECT_EQ(Device().GetState().currentBlendState, nullptr);
}

// A null must not replace the current object. If it were stored, the set of lessState at the end
// would no longer count as a repeat and would send calls.
TEST_F(GLES20DeviceTest, SetDepthStateWithNullIsIgnoredAndNotStored)
{
    GfxDepthState less;
    const DeviceDepthState* lessState = Device().CreateDepthState(less);
    Device().SetDepthState(lessState);
    Take();
    Device().SetDepthState(nullptr);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Device().GetState().currentDepthState, lessState);
    // Setting the same object again is still recognised as redundant.
    Device().SetDepthState(lessState);
    EXPECT_TRUE(Take().empty());
}

// The viewport has no redundancy check, unlike the render state objects: two equal sets give two
// GL calls.
TEST_F(GLES20DeviceTest, ViewportIsStoredAsGivenAndReachesTheGLEachTime)
{
    const int rect[4] = {10, 20, 300, 200};
    Device().SetViewport(rect);
    Device().SetViewport(rect);
    EXPECT_EQ(Take(), (Calls{"glViewport(10, 20, 300, 200)", "glViewport(10, 20, 300, 200)"}));
    int out[4] = {};
    Device().GetViewport(out);
    // The arrays are copied into vectors because comparing them directly would compare their
    // addresses.
    EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>(rect, rect + 4));
}

// The two flags cancel each other. Inverting alone gives GL_CCW, inverting together with the
// backface flag gives GL_CW again. The last set changes just the normalization mode, so the
// winding stays and nothing is sent.
TEST_F(GLES20DeviceTest, FrontFaceFollowsBothFlags)
{
    Device().SetInvertFrontFace(true);
    EXPECT_EQ(Take(), (Calls{"glFrontFace(GL_CCW)"}));
    Device().SetNormalizationAndBackface(0, true);
    EXPECT_EQ(Take(), (Calls{"glFrontFace(GL_CW)"}));
    Device().SetNormalizationAndBackface(1, true);
    EXPECT_TRUE(Take().empty());
}

// The two matrices differ in different elements, 12 for the world and 13 for the view. A world
// matrix that survived SetViewMatrix would leave its 5 in element 12 of the product.
TEST_F(GLES20DeviceTest, ViewMatrixResetsTheWorldMatrix)
{
    Matrix4x4f world;
    world[12] = 5.0f;
    Device().SetWorldMatrix(world);
    Matrix4x4f view;
    view[13] = -3.0f;
    Device().SetViewMatrix(view);
    const Matrix4x4f& worldView = Device().GetWorldViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(worldView[i], view[i]) << i;
}

// ---- Render state ------------------------------------------------------------------------------------------

TEST_F(GLES20DeviceTest, EqualDescriptionsShareOneObjectAndTheNinthBlendFieldMakesAnother)
{
    // The pointers are compared, not the contents. Shared objects are what lets the device
    // recognise a repeated set by comparing pointers, so a field left out of the lookup would make
    // two different states look the same.
    GfxBlendState a;
    GfxBlendState b;
    EXPECT_EQ(Device().CreateBlendState(a), Device().CreateBlendState(b));
    b.alphaToMask = 1;
    EXPECT_NE(Device().CreateBlendState(a), Device().CreateBlendState(b));
    GfxDepthState d1, d2;
    EXPECT_EQ(Device().CreateDepthState(d1), Device().CreateDepthState(d2));
    GfxStencilState s1, s2;
    EXPECT_EQ(Device().CreateStencilState(s1), Device().CreateStencilState(s2));
    GfxRasterState r1, r2;
    EXPECT_EQ(Device().CreateRasterState(r1), Device().CreateRasterState(r2));
}

// One row of the table below. The members are filled by position, so their order has to match the
// rows.
struct BlendCase
{
    const char* name;
    // The single op is used for both the colour and the alpha equation.
    int src, dst, srcA, dstA, op;
    Calls expected;
};

// One and zero with add or subtract count as opaque: blending goes off and neither factors nor
// equation are sent. For the minimum operation, which the scripted extensions do not offer, the
// factors are sent and blending goes on, but the equation is left alone.
TEST_F(GLES20DeviceTest, BlendStatesSendOnlyWhatDiffers)
{
    const BlendCase cases[] = {
        {"Opaque",
         kBlendOne,
         kBlendZero,
         kBlendOne,
         kBlendZero,
         kBlendOpAdd,
         {"glColorMask(1, 1, 1, 1)", "glDisable(GL_BLEND)"}},
        {"OpaqueSubtractSendsNoEquation",
         kBlendOne,
         kBlendZero,
         kBlendOne,
         kBlendZero,
         kBlendOpSub,
         {"glColorMask(1, 1, 1, 1)", "glDisable(GL_BLEND)"}},
        {"Alpha",
         kBlendSrcAlpha,
         kBlendOneMinusSrcAlpha,
         kBlendOne,
         kBlendOne,
         kBlendOpAdd,
         {"glColorMask(1, 1, 1, 1)", "glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, 1)",
          "glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD)", "glEnable(GL_BLEND)"}},
        {"MinWithoutMinMaxIsNotSent",
         kBlendOne,
         kBlendOne,
         kBlendOne,
         kBlendOne,
         kBlendOpMin,
         {"glColorMask(1, 1, 1, 1)", "glBlendFuncSeparate(1, 1, 1, 1)", "glEnable(GL_BLEND)"}},
    };
    for (const BlendCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Makes the caches unknown again, so each row's list is complete and does not depend on
        // the row before it.
        Device().InvalidateState();
        Take();
        GfxBlendState desc;
        desc.srcBlend = c.src;
        desc.dstBlend = c.dst;
        desc.srcBlendAlpha = c.srcA;
        desc.dstBlendAlpha = c.dstA;
        desc.blendOp = c.op;
        desc.blendOpAlpha = c.op;
        const DeviceBlendState* state = Device().CreateBlendState(desc);
        Device().SetBlendState(state, 0.0f);
        EXPECT_EQ(Take(), c.expected);
        // The same object and reference again: nothing.
        Device().SetBlendState(state, 0.0f);
        EXPECT_TRUE(Take().empty());
        // A new reference reapplies the caches, which still match.
        Device().SetBlendState(state, 0.5f);
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(Device().GetState().alphaRef, 0.5f);
    }
}

// Both sets use the same description and so the same state object. Whether the alpha test counts
// as on is therefore decided when the state is set, from the reference: 0.005 gives function 0,
// and 0.5 keeps kFuncGreater.
TEST_F(GLES20DeviceTest, TinyGreaterAlphaTestCountsAsDisabledOnPowerVR)
{
    ASSERT_TRUE(GetGraphicsCaps().alphaTestOffForTinyGreater);
    GfxBlendState desc;
    desc.alphaTest = kFuncGreater;
    Device().SetBlendState(Device().CreateBlendState(desc), 0.005f);
    EXPECT_EQ(Device().GetState().alphaFunc, 0);
    Device().SetBlendState(Device().CreateBlendState(desc), 0.5f);
    EXPECT_EQ(Device().GetState().alphaFunc, kFuncGreater);
}

TEST_F(GLES20DeviceTest, StencilUsesBothFacesOnlyWithTwoSidedStencil)
{
    ASSERT_TRUE(GetGraphicsCaps().hasTwoSidedStencil);
    GfxStencilState desc;
    desc.stencilEnable = 1;
    // Only the back function differs from the front, so the expected calls show which face each
    // value went to. The reference 3 comes from the set, not from the description.
    desc.stencilFuncBack = kFuncNever;
    Device().SetStencilState(Device().CreateStencilState(desc), 3);
    EXPECT_EQ(Take(), (Calls{"glEnable(GL_STENCIL_TEST)", "glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 3, 255)",
                             "glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP)",
                             "glStencilFuncSeparate(GL_BACK, GL_NEVER, 3, 255)",
                             "glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP)", "glStencilMask(255)"}));

    // The record is changed after the device was made, and the next state set already follows it.
    // The fixture restores the record afterwards.
    GetGraphicsCaps().hasTwoSidedStencil = false;
    // The new read mask makes this another description. With the old one, the device would find
    // the same object and the same reference and treat the set as a repeat.
    desc.readMask = 7;
    Device().SetStencilState(Device().CreateStencilState(desc), 3);
    EXPECT_EQ(Take(), (Calls{"glEnable(GL_STENCIL_TEST)", "glStencilFunc(GL_ALWAYS, 3, 7)",
                             "glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP)", "glStencilMask(255)"}));
}

// glPolygonOffset takes the slope factor first and the constant units second, so a slope bias of
// 1.5 and a depth bias of 2 appear as (1.5, 2).
TEST_F(GLES20DeviceTest, RasterStateTurnsPolygonOffsetOffAgain)
{
    GfxRasterState biased;
    biased.depthBias = 2;
    biased.slopeScaledDepthBias = 1.5f;
    Device().SetRasterState(Device().CreateRasterState(biased));
    EXPECT_EQ(Take(), (Calls{"glCullFace(GL_BACK)", "glEnable(GL_CULL_FACE)", "glPolygonOffset(1.5, 2)",
                             "glEnable(GL_POLYGON_OFFSET_FILL)"}));
    GfxRasterState plain;
    plain.cullMode = kCullOff;
    Device().SetRasterState(Device().CreateRasterState(plain));
    // The offset is set back to zero as well as disabled, so no old bias remains in the GL or in
    // the cache.
    EXPECT_EQ(Take(), (Calls{"glDisable(GL_CULL_FACE)", "glPolygonOffset(0, 0)", "glDisable(GL_POLYGON_OFFSET_FILL)"}));
    // The same object again is redundant, but after InvalidateState it is sent again.
    const DeviceRasterState* plainState = Device().CreateRasterState(plain);
    Device().SetRasterState(plainState);
    EXPECT_TRUE(Take().empty());
    Device().InvalidateState();
    Take();
    Device().SetRasterState(plainState);
    EXPECT_EQ(Take(), (Calls{"glDisable(GL_CULL_FACE)", "glPolygonOffset(0, 0)", "glDisable(GL_POLYGON_OFFSET_FILL)"}));
}

// ---- Texture units and combiners ---------------------------------------------------------------------------

TEST_F(GLES20DeviceTest, RebindingBelowTheActiveUnitCountIssuesOnlyTheUnitSwitch)
{
    const TextureID texture = Device().CreateTextureID();
    // The GL name is entered by hand so that the expected calls can contain a known number, here
    // 42.
    GetTextureIdMap().Set(texture, 42);
    Device().SetTexture(kShaderFragment, 1, 1, texture, 2, 0.0f);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(GL_TEXTURE1)", "glBindTexture(GL_TEXTURE_2D, 42)"}));
    // The count is one more than the highest unit set so far: using unit 1 makes it 2, although
    // unit 0 has no texture yet.
    EXPECT_EQ(Device().GetState().activeUnitCount, 2);

    // Moves the active unit to 0, so that the next set of unit 1 needs a switch. Unit 1 lies below
    // the count of 2 and still holds 42, so the switch is all that is sent.
    Device().SetTexture(kShaderFragment, 0, 0, 0, 2, 0.0f);
    Take();
    Device().SetTexture(kShaderFragment, 1, 1, texture, 2, 0.0f);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(GL_TEXTURE1)"}));

    // At or above the count the texture binds again and raises the count.
    Device().SetTexture(kShaderFragment, 2, 2, texture, 2, 0.0f);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(GL_TEXTURE2)", "glBindTexture(GL_TEXTURE_2D, 42)"}));
    EXPECT_EQ(Device().GetState().activeUnitCount, 3);
    // The map is global and outlives this test's device, so the entry made by hand is removed
    // again.
    GetTextureIdMap().Erase(texture);
}

// The device remembers the GL name bound on a unit, not the identifier. That is why a renamed
// texture binds again, and why another identifier with the name 44 does not.
TEST_F(GLES20DeviceTest, TheSameIdentifierBindsAgainOnceItsNameChanged)
{
    const TextureID texture = Device().CreateTextureID();
    GetTextureIdMap().Set(texture, 42);
    Device().SetTexture(kShaderFragment, 0, 0, texture, 2, 0.0f);
    Take();
    const struct
    {
        const char* change;
        uint32_t name; // 0: erased
        Calls calls;
    } cases[] = {
        {"unchanged", 42, {}},
        {"renamed", 43, {"glBindTexture(GL_TEXTURE_2D, 43)"}},
        {"set to the same name", 43, {}},
        {"erased", 0, {"glBindTexture(GL_TEXTURE_2D, 0)"}},
        {"made again", 44, {"glBindTexture(GL_TEXTURE_2D, 44)"}},
    };
    // The rows build on each other: each starts with the name the row before left bound. The third
    // row sends nothing just because the second already bound 43.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.change);
        // Zero stands for an erased entry, which the device then binds as texture 0.
        if (c.name == 0)
            GetTextureIdMap().Erase(texture);
        else
            GetTextureIdMap().Set(texture, c.name);
        Device().SetTexture(kShaderFragment, 0, 0, texture, 2, 0.0f);
        EXPECT_EQ(Take(), c.calls);
    }
    // Another identifier with the same name needs no bind either.
    const TextureID other = Device().CreateTextureID();
    GetTextureIdMap().Set(other, 44);
    Device().SetTexture(kShaderFragment, 0, 0, other, 2, 0.0f);
    EXPECT_EQ(Take(), Calls{});
    GetTextureIdMap().Erase(texture);
    GetTextureIdMap().Erase(other);
}

// The GL drops a deleted texture from the units it is bound to, and may hand out its name again. A
// unit cache still holding 17 could then skip the bind of a new texture with that name, so every
// unit that held it has to be reset.
TEST_F(GLES20DeviceTest, DeletingATextureBoundOnUnitsZeroAndThreeResetsBoth)
{
    const TextureID texture = Device().CreateTextureID();
    GetTextureIdMap().Set(texture, 17);
    Device().SetTexture(kShaderFragment, 0, 0, texture, 2, 0.0f);
    Device().SetTexture(kShaderFragment, 3, 3, texture, 2, 0.0f);
    Take();
    Device().DeleteTexture(texture);
    // The recorder writes pointer arguments as "ptr", so the text shows that one name was deleted
    // but not which.
    EXPECT_EQ(Take(), (Calls{"glDeleteTextures(1, ptr)"}));
    EXPECT_EQ(GetTextureIdMap().Find(texture), GetTextureIdMap().End());
    EXPECT_EQ(Device().GetState().textureUnits[0].boundTexture, -1);
    EXPECT_EQ(Device().GetState().textureUnits[3].boundTexture, -1);

    // The next bind of any texture there goes to the GL (texture 0 here, which the map no longer knows).
    Device().SetTexture(kShaderFragment, 3, 3, texture, 2, 0.0f);
    EXPECT_TRUE(Has(Take(), "glBindTexture(GL_TEXTURE_2D, 0)"));
    // An identifier without a GL name is ignored.
    Device().DeleteTexture(texture);
    EXPECT_TRUE(Take().empty());
}

// The anisotropy of 16 is cut to the limit of 4 set here. The last-but-one arguments say the
// texture has no mip levels; a mipmapped minifying filter would make such a texture incomplete, so
// plain GL_LINEAR is expected.
TEST_F(GLES20DeviceTest, TextureParamsTreatTrilinearWithoutMipsAsBilinearAndClampAnisotropy)
{
    const TextureID texture = Device().CreateTextureID();
    // Set by hand because the scripted extensions include no anisotropic filtering.
    GetGraphicsCaps().hasAnisoFilter = true;
    GetGraphicsCaps().maxAnisoLevel = 4;
    Device().SetTextureParams(texture, 2, 2, 1, 16, false, 0);
    const Calls calls = Take();
    // Parameter values are plain integers to the recorder: 0x84FE the anisotropy, 9729 GL_LINEAR, 33071
    // GL_CLAMP_TO_EDGE.
    EXPECT_TRUE(Has(calls, "glTexParameteri(GL_TEXTURE_2D, 0x84FE, 4)"));
    EXPECT_TRUE(Has(calls, "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, 9729)"));
    EXPECT_TRUE(Has(calls, "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 9729)"));
    EXPECT_TRUE(Has(calls, "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 33071)"));
    EXPECT_EQ(calls.back(), "glBindTexture(GL_TEXTURE_2D, 0)");
    // The identifier had no GL name before. Setting its parameters made one, which DeleteTexture
    // then releases together with the map entry.
    EXPECT_NE(GetTextureIdMap().FindName(texture), 0u);
    Device().DeleteTexture(texture);
}

// Elements 3, 7, 11 and 15 produce the w coordinate. The 0.5 in element 11 makes w depend on z, so
// the matrix needs a projective divide.
TEST_F(GLES20DeviceTest, ProjectiveTextureMatrixUnlessMarkedIdentity)
{
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0.5f, 0, 0, 0, 1};
    Device().SetTextureTransform(0, 2, 2, false, matrix);
    EXPECT_EQ(Device().GetState().textureUnits[0].matrixIsProjective, 1);
    EXPECT_EQ(Device().GetState().texGenPositionMask & 1u, 1u);
    // The identity flag wins over the matrix passed with it: element 11 ends up 0, not the 0.5 of
    // the argument.
    Device().SetTextureTransform(0, 2, 0, true, matrix);
    EXPECT_EQ(Device().GetState().textureUnits[0].matrixIsProjective, 0);
    EXPECT_EQ(Device().GetState().textureUnits[0].textureMatrix[11], 0.0f);
}

// With the 8 scripted attributes, 5 stages plus position, colour and normal come to 8 and are
// refused, while 4 stages come to 7 and are accepted. A refusal is a null result, not an error
// message.
TEST_F(GLES20DeviceTest, CombinersNeedAnAttributePerStageBesidesPositionColourAndNormal)
{
    TextureCombinerStage stages[5];
    TextureCombinersDesc desc;
    desc.stages = stages;
    desc.stageCount = 5;
    EXPECT_EQ(Device().CreateTextureCombiners(desc), nullptr);
    desc.stageCount = 4;
    TextureCombiners* combiners = Device().CreateTextureCombiners(desc);
    ASSERT_NE(combiners, nullptr);
    EXPECT_EQ(combiners->stageCount, 4);
    Device().DeleteTextureCombiners(combiners);
    // The delete takes the pointer by reference and sets it to null.
    EXPECT_EQ(combiners, nullptr);
}

TEST_F(GLES20DeviceTest, ApplyingCombinersSetsTheUnitCountColoursAndEndsOnUnitZero)
{
    TextureCombinerStage stages[2];
    // 11 and 22 are arbitrary but different, so a value that landed on the wrong unit would be
    // noticed.
    stages[0].colorCombiner = 11;
    stages[1].alphaCombiner = 22;
    TextureCombinersDesc desc{2, stages};
    TextureCombiners* combiners = Device().CreateTextureCombiners(desc);
    TexEnvBinding bindings[2];
    bindings[0].SetFlags(2, 0, true);
    bindings[1].SetFlags(2, 0, true);
    const ColorRGBAf colors[2] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1)};
    Device().ApplyTextureCombiners(combiners, bindings, colors);
    const DeviceStateGLES20& s = Device().GetState();
    EXPECT_EQ(s.activeUnitCount, 2);
    EXPECT_EQ(s.textureUnits[0].colorCombiner, 11);
    EXPECT_EQ(s.textureUnits[1].alphaCombiner, 22);
    // Element 2 is blue, which is 1 in the second colour and 0 in the first, so this also shows
    // that each unit got its own colour.
    EXPECT_EQ(s.textureUnits[1].envColor[2], 1.0f);
    // Setting up the stages moves through the units. The cached active unit and the last GL call
    // both have to end on unit 0, or a later bind would go to a unit the device does not expect.
    EXPECT_EQ(s.activeTextureUnitGL, 0);
    EXPECT_EQ(Take().back(), "glActiveTexture(GL_TEXTURE0)");
    Device().DeleteTextureCombiners(combiners);
}

// ---- Redundant sets ----------------------------------------------------------------------------------------

// A repeated set returns early only while the device's state makes it a no-op. After each step below, the
// same four sets through GfxDevice& send exactly what the step made necessary again.
TEST_F(GLES20DeviceTest, RepeatedSetsThroughTheInterfaceSendWhatTheStepBeforeMadeNecessary)
{
    GfxBlendState rgbAlpha;
    rgbAlpha.srcBlend = kBlendSrcAlpha;
    rgbAlpha.dstBlend = kBlendOneMinusSrcAlpha;
    rgbAlpha.renderTargetWriteMask = kColorWriteR | kColorWriteG | kColorWriteB;
    const DeviceBlendState* blend = Device().CreateBlendState(rgbAlpha);
    const DeviceDepthState* depth = Device().CreateDepthState(GfxDepthState());
    const DeviceRasterState* raster = Device().CreateRasterState(GfxRasterState());
    const TextureID texture = Device().CreateTextureID();
    const TextureID other = Device().CreateTextureID();
    GetTextureIdMap().Set(texture, 42);
    GetTextureIdMap().Set(other, 50);
    // With no stages the stage pointer may be null. Applying this object sets the active unit
    // count to 0, which one of the steps below uses.
    TextureCombinersDesc noStages{0, nullptr};
    TextureCombiners* combiners = Device().CreateTextureCombiners(noStages);
    ASSERT_NE(combiners, nullptr);

    // The sets go through the base class, so any early return in the interface's own functions is
    // tested along with the device.
    GfxDevice& device = Device();
    const auto setAll = [&]
    {
        device.SetBlendState(blend, 0.25f);
        device.SetDepthState(depth);
        device.SetRasterState(raster);
        device.SetTexture(kShaderFragment, 0, 0, texture, 2, 0.0f);
    };
    // The write mask leaves out alpha, hence the 0 in glColorMask. The 1 and 0 at the end of the
    // factors are the default alpha factors, one and zero.
    const Calls everything = {"glColorMask(1, 1, 1, 0)",
                              "glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, 0)",
                              "glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD)",
                              "glEnable(GL_BLEND)",
                              "glEnable(GL_DEPTH_TEST)",
                              "glDepthFunc(GL_LESS)",
                              "glDepthMask(1)",
                              "glCullFace(GL_BACK)",
                              "glEnable(GL_CULL_FACE)",
                              "glPolygonOffset(0, 0)",
                              "glDisable(GL_POLYGON_OFFSET_FILL)",
                              "glActiveTexture(GL_TEXTURE0)",
                              "glBindTexture(GL_TEXTURE_2D, 42)"};
    setAll();
    EXPECT_EQ(Take(), everything);

    // The steps run in order on one device. A depth clear costs the depth test and function, a
    // colour clear just the mask. Combiners of no stage lower the unit count to 0, so unit 0 binds
    // again without a switch. The renaming to 43 and the two deletions come last because they
    // change the map for good.
    const struct
    {
        const char* step;
        std::function<void()> run;
        Calls calls;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"state invalidated", [&] { Device().InvalidateState(); }, everything},
        {"depth cleared",
         [&] { Device().Clear(kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); },
         {"glEnable(GL_DEPTH_TEST)", "glDepthFunc(GL_LESS)"}},
        {"colour cleared",
         [&] { Device().Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); },
         {"glColorMask(1, 1, 1, 0)"}},
        {"new alpha reference", [&] { device.SetBlendState(blend, 0.5f); }, {}},
        {"null depth state", [&] { device.SetDepthState(nullptr); }, {}},
        {"null blend and raster states",
         [&]
         {
             // Null blend and raster states are ignored like a null depth state, so the objects
             // set before stay current and setAll has nothing to send.
             device.SetBlendState(nullptr, 0.25f);
             device.SetRasterState(nullptr);
         },
         {}},
        {"another unit made active",
         [&] { device.SetTexture(kShaderFragment, 1, 1, other, 2, 0.0f); },
         {"glActiveTexture(GL_TEXTURE0)"}},
        {"combiners of no stage",
         [&] { Device().ApplyTextureCombiners(combiners, nullptr, nullptr); },
         {"glBindTexture(GL_TEXTURE_2D, 42)"}},
        {"the texture renamed", [&] { GetTextureIdMap().Set(texture, 43); }, {"glBindTexture(GL_TEXTURE_2D, 43)"}},
        {"another texture deleted", [&] { Device().DeleteTexture(other); }, {}},
        {"the bound texture deleted", [&] { Device().DeleteTexture(texture); }, {"glBindTexture(GL_TEXTURE_2D, 0)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        c.run();
        // Discards the calls the step made itself; the expected list covers just what setAll had
        // to send because of it.
        Take();
        setAll();
        EXPECT_EQ(Take(), c.calls);
        const DeviceStateGLES20& s = Device().GetState();
        // The recorded state has to be right in every row, also where nothing was sent. A skipped
        // call is correct only if the device still knows what is current.
        EXPECT_EQ(s.currentBlendState, blend);
        EXPECT_EQ(s.alphaRef, 0.25f);
        EXPECT_EQ(s.currentDepthState, depth);
        EXPECT_EQ(s.currentRasterState, raster);
    }
    Device().DeleteTextureCombiners(combiners);
}

// Units outside 0..15 are ignored, also when the active unit is unknown (-1 after invalidation).
TEST_F(GLES20DeviceTest, TextureSetsOnUnitsOutsideTheTableSendNothingAndChangeNothing)
{
    const TextureID texture = Device().CreateTextureID();
    GetTextureIdMap().Set(texture, 42);
    // After invalidation the active unit is -1, so a set on unit -1 would look like a set on the
    // current unit if the range were not checked. The second pass repeats the test with a known
    // active unit.
    for (const bool afterInvalidation : {true, false})
    {
        if (afterInvalidation)
            Device().InvalidateState();
        else
            Device().SetTexture(kShaderFragment, 0, 0, texture, 2, 0.0f);
        Take();
        const int activeUnit = Device().GetState().activeTextureUnitGL;
        const int unitCount = Device().GetState().activeUnitCount;
        // Two units below the table, the first one past its end, and one far beyond.
        for (const int unit : {-1, -2, kGLES20TextureUnits, 100})
        {
            SCOPED_TRACE(testing::Message() << "unit " << unit << (afterInvalidation ? " after invalidation" : ""));
            // Texture 0 is tried as well, because unbinding must respect the same range as
            // binding.
            for (const TextureID id : {texture, TextureID(0)})
            {
                Device().SetTexture(kShaderFragment, unit, unit, id, 2, 0.0f);
                EXPECT_TRUE(Take().empty());
            }
            EXPECT_EQ(Device().GetState().activeTextureUnitGL, activeUnit);
            EXPECT_EQ(Device().GetState().activeUnitCount, unitCount);
        }
    }
    GetTextureIdMap().Erase(texture);
}

// ---- Render surfaces ---------------------------------------------------------------------------------------

TEST_F(GLES20DeviceTest, SettingTheSameTargetsTwiceCountsOneChange)
{
    // Requesting targets just records them. The framebuffer is made and bound when something needs
    // it, here the clear, so the two equal requests cost one counted change and one framebuffer.
    const TextureID texture = Device().CreateTextureID();
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(texture, 64, 32, 2, 0, 0);
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 64, 32, 2, kDepthFormat24, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    Device().BeginFrameStats();
    Take();
    Device().SetRenderTargets(1, &color, depth, 0, -1, 0);
    Device().SetRenderTargets(1, &color, depth, 0, -1, 0);
    EXPECT_EQ(Device().GetFrameStats().counters.renderTargetChanges, 1);
    EXPECT_EQ(CountPrefix(Take(), "glBindFramebuffer("), 0); // lazy: nothing bound yet
    Device().Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const Calls calls = Take();
    EXPECT_EQ(CountPrefix(calls, "glGenFramebuffers("), 1);
    // The names are given out during creation, so the expected text is built from what the map and
    // the surface hold.
    const std::string texture2D = "glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, " +
                                  std::to_string(GetTextureIdMap().FindName(texture)) + ", 0)";
    const std::string renderbuffer =
        ", GL_RENDERBUFFER, " + std::to_string(static_cast<RenderSurfaceGLES20*>(depth)->renderbuffer) + ")";
    EXPECT_TRUE(Has(calls, texture2D));
    EXPECT_TRUE(Has(calls, "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT" + renderbuffer));
    // The same renderbuffer is expected on both attachments: the scripted driver has packed depth
    // and stencil, so one buffer serves both.
    EXPECT_TRUE(Has(calls, "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT" + renderbuffer));
    // Moves off the two surfaces before they are destroyed, since destroying an active one prints
    // a warning, as the next test shows.
    Device().SetRenderTargets(1, nullptr, nullptr, 0, -1, 0);
    Device().DestroyRenderSurface(color);
    Device().DestroyRenderSurface(depth);
}

TEST_F(GLES20DeviceTest, DestroyingTheBoundRenderTextureWarnsOnceAndLeavesTheScreenBound)
{
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(Device().CreateTextureID(), 16, 16, 2, 0, 0);
    // Destroying sets the handle to null, so its old value is kept for the comparison below. It is
    // compared as a pointer and not followed.
    RenderSurfaceHandle keep = color;
    Device().SetRenderTargets(1, &color, nullptr, 0, -1, 0);
    ScopedConsoleCapture console;
    Device().DestroyRenderSurface(color);
    EXPECT_EQ(color, nullptr);
    const std::string warning = "RenderTexture warning: Destroying active render texture. Switching to main context.";
    const std::string text = console.GetText();
    const size_t first = text.find(warning);
    EXPECT_NE(first, std::string::npos);
    // Searching again from just after the first match finds any second copy of the warning.
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos);
    EXPECT_EQ(Device().GetActiveRenderColorSurface(0), Device().GetBackBufferColorSurface());
    EXPECT_NE(Device().GetActiveRenderColorSurface(0), keep);

    // Another render texture destroyed after the switch reports nothing.
    RenderSurfaceHandle other = Device().CreateRenderColorSurface(Device().CreateTextureID(), 16, 16, 2, 0, 0);
    Device().DestroyRenderSurface(other);
    // The capture goes on collecting, so the first warning is still in the text and the search has
    // to start behind it again.
    EXPECT_EQ(console.GetText().find(warning, first + 1), std::string::npos);
    // The count is 0 although the back buffer's surfaces still exist, so those are not included in
    // it.
    EXPECT_EQ(Device().GetSurfaces().GetLiveSurfaceCount(), 0);
}

TEST_F(GLES20DeviceTest, BackBufferSurfacesAreNeverDestroyedThroughTheDevice)
{
    RenderSurfaceHandle back = Device().GetBackBufferColorSurface();
    Device().DestroyRenderSurface(back);
    // A destroyed surface's handle becomes null. This one keeps its value, which shows that the
    // call was refused.
    EXPECT_EQ(back, Device().GetBackBufferColorSurface());
}

TEST_F(GLES20DeviceTest, DepthFormatColourSurfaceAttachesNoBufferAndTurnsItsDrawBufferOff)
{
    // The scripted driver does not have to offer this format; the record is set by hand so that
    // the surface can be made.
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepthNumber] = true;
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(0, 32, 32, 2, kRTFormatDepthNumber, 0);
    RenderSurfaceHandle depth =
        Device().CreateRenderDepthSurface(Device().CreateTextureID(), 32, 32, 2, kDepthFormat16, 0);
    ASSERT_NE(color, nullptr);
    Take();
    Device().SetRenderTargets(1, &color, depth, 0, -1, 0);
    // Carries out the recorded request at once. A clear would do so too, but would add its own
    // calls to the list.
    Device().GetSurfaces().ApplyRequested();
    const Calls calls = Take();
    // Renderbuffer 0 means that nothing is attached at the colour point. With no colour buffer,
    // the draw buffer has to be turned off as well.
    EXPECT_TRUE(Has(calls, "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0)"));
    EXPECT_TRUE(Has(calls, "glDrawBuffersNV(1, ptr)"));
    EXPECT_FALSE(Device().GetSurfaces().ActiveTargetHasColor());

    // Rendering into it: the colour mask is 0 whatever the blend state says.
    GfxBlendState blend;
    Device().SetBlendState(Device().CreateBlendState(blend), 0.0f);
    // The blend state itself asks for all channels, so the zero mask comes from the active target,
    // not from the description.
    EXPECT_TRUE(Has(Take(), "glColorMask(0, 0, 0, 0)"));
    EXPECT_EQ(Device().GetState().colorMaskGL, 0);
    // A colour clear of it clears nothing but depth.
    Device().Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    // Both bits were requested, but the colour bit is dropped, which leaves GL_DEPTH_BUFFER_BIT.
    EXPECT_TRUE(Has(Take(), "glClear(0x100)"));
    Device().DestroyRenderSurface(color);
    Device().DestroyRenderSurface(depth);
}

TEST_F(GLES20DeviceTest, ShadowMapDepthTextureGetsCompareModeAndPlainDepthDoesNot)
{
    // Both passes make the same 16-bit depth texture and differ in the flag alone, so the flag is
    // what decides about the compare mode.
    for (uint32_t flags : {static_cast<uint32_t>(kSurfaceCreateShadowMap), 0u})
    {
        // Empties the recorder, so that calls from the first pass cannot be found in the second.
        Take();
        RenderSurfaceHandle depth =
            Device().CreateRenderDepthSurface(Device().CreateTextureID(), 8, 8, 2, kDepthFormat16, flags);
        // 0x884E: GL_COMPARE_REF_TO_TEXTURE_EXT, as a plain value.
        const bool compare = Has(Take(), "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, 34894)");
        EXPECT_EQ(compare, flags != 0);
        Device().DestroyRenderSurface(depth);
    }
}

// Runs on a driver with multisampled framebuffers and a four-sample screen provided from outside
// the device. Resolves go from that screen into m_Destination, which has one sample and the same
// 128 x 64 size.
class GLES20MultisampleTest : public GLES20DeviceTest
{
  protected:
    void SetUp() override
    {
        DriverScript script;
        script.extensions = "GL_OES_packed_depth_stencil GL_EXT_discard_framebuffer GL_APPLE_framebuffer_multisample";
        script.exported = {"glDiscardFramebufferEXT", "glRenderbufferStorageMultisampleAPPLE",
                           "glResolveMultisampleFramebufferAPPLE"};
        MakeDevice(script);
        RenderSurfacesGLES20& surfaces = Device().GetSurfaces();
        // The shell's multisampled screen: 4 samples in renderbuffers of framebuffer 90.
        m_ScreenColor = surfaces.CreateExternalColorSurface(nullptr, 0, 91, 128, 64, true, 4, true);
        m_ScreenDepth = surfaces.CreateExternalDepthSurface(nullptr, 0, 92, 128, 64, true, 4, true);
        // The two surfaces are tied to framebuffer 90 first and then made the back buffer, so that
        // binding the back buffer uses the outside framebuffer.
        surfaces.SetExternalFramebuffer(m_ScreenColor, m_ScreenDepth, 90);
        surfaces.SetBackBufferFromExternal(m_ScreenColor, m_ScreenDepth);
        m_Destination = Device().CreateRenderColorSurface(Device().CreateTextureID(), 128, 64, 2, 0, 0);
        // The frame is begun here, so each test starts inside a frame with the multisampled screen
        // as its target.
        Device().BeginFrame();
        Take();
    }
    // The surfaces are destroyed through the device, so this has to happen before the base class
    // deletes it.
    void TearDown() override
    {
        Device().DestroyRenderSurface(m_Destination);
        Device().GetSurfaces().DestroyExternalSurface(m_ScreenColor);
        Device().GetSurfaces().DestroyExternalSurface(m_ScreenDepth);
        GLES20DeviceTest::TearDown();
    }
    RenderSurfaceHandle m_ScreenColor = nullptr;
    RenderSurfaceHandle m_ScreenDepth = nullptr;
    RenderSurfaceHandle m_Destination = nullptr;
};

// The rectangle covers the whole screen and matches the destination's size, so one resolve does
// the job. A copy or an additional surface would show that the slower path was taken.
TEST_F(GLES20MultisampleTest, FullSizeGrabResolvesStraightIntoTheDestination)
{
    ASSERT_GT(GetGraphicsCaps().maxSamples, 1);
    ASSERT_TRUE(Device().GetSurfaces().ActiveTargetIsMultisampled());
    const int surfacesBefore = Device().GetSurfaces().GetLiveSurfaceCount();
    Device().GrabIntoRenderTexture(m_Destination, nullptr, 0, 0, 128, 64);
    const Calls calls = Take();
    EXPECT_EQ(CountPrefix(calls, "glResolveMultisampleFramebufferAPPLE("), 1);
    EXPECT_EQ(CountPrefix(calls, "glCopyTexSubImage2D("), 0);
    EXPECT_EQ(Device().GetSurfaces().GetLiveSurfaceCount(), surfacesBefore);
}

// A resolve works on the whole framebuffer and cannot pick out a part. The screen is therefore
// resolved into a temporary surface, and the 32 x 16 pixels at (8, 8) are copied from there to (0,
// 0) of the destination.
TEST_F(GLES20MultisampleTest, SmallerGrabGoesThroughATemporarySurfaceThatIsGoneAfterwards)
{
    const int surfacesBefore = Device().GetSurfaces().GetLiveSurfaceCount();
    const size_t framebuffersBefore = Device().GetSurfaces().GetFramebufferCount();
    Device().GrabIntoRenderTexture(m_Destination, nullptr, 8, 8, 32, 16);
    const Calls calls = Take();
    EXPECT_EQ(CountPrefix(calls, "glResolveMultisampleFramebufferAPPLE("), 1);
    EXPECT_TRUE(Has(calls, "glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, 32, 16)"));
    // One texture and one framebuffer are deleted, both belonging to the temporary surface. The
    // counts below confirm that the device's own lists forgot them too.
    EXPECT_EQ(CountPrefix(calls, "glDeleteTextures("), 1);
    EXPECT_EQ(CountPrefix(calls, "glDeleteFramebuffers("), 1);
    EXPECT_EQ(Device().GetSurfaces().GetLiveSurfaceCount(), surfacesBefore);
    EXPECT_EQ(Device().GetSurfaces().GetFramebufferCount(), framebuffersBefore);
}

// The first call offers a depth surface as the source, the second a single-sample texture as both
// ends. Each is refused with a warning of its own, and neither reaches the GL.
TEST_F(GLES20MultisampleTest, ResolvingWrongKindsWarnsAndResolvesNothing)
{
    ScopedConsoleCapture console;
    Device().ResolveColorSurface(m_ScreenDepth, m_Destination);
    Device().ResolveColorSurface(m_Destination, m_Destination);
    const Calls calls = Take();
    EXPECT_EQ(CountPrefix(calls, "glResolveMultisampleFramebufferAPPLE("), 0);
    EXPECT_NE(console.GetText().find("RenderTexture: Resolving non-color surfaces."), std::string::npos);
    EXPECT_NE(console.GetText().find("RenderTexture: Resolving NULL buffers."), std::string::npos);
}

TEST_F(GLES20MultisampleTest, EndFrameDiscardsTheBackBuffersDepthAndStencil)
{
    // Gets the back buffer bound and used before the frame ends, so that Take() can remove those
    // calls and leave just what EndFrame sends.
    Device().Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    Take();
    Device().EndFrame();
    EXPECT_EQ(Take(),
              (Calls{"glGetIntegerv(GL_FRAMEBUFFER_BINDING, ptr)", "glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, ptr)"}));
}

// ---- The texture map ---------------------------------------------------------------------------------------

TEST(TextureIdMap, GrowsPastHalfFullAndKeepsEveryEntry)
{
    TextureIdMap map;
    EXPECT_EQ(map.BucketCount(), 32u);
    for (TextureID id = 11; id < 11 + 100; ++id)
    {
        // Room has to be reserved before each insert, since InsertNoResize does not grow the
        // table.
        map.ReserveForInsert(1);
        EXPECT_TRUE(map.InsertNoResize(id, static_cast<uint32_t>(id * 3)).second);
        EXPECT_LE(map.Size() * 2, map.BucketCount());
    }
    EXPECT_EQ(map.BucketCount(), 256u);
    for (TextureID id = 11; id < 11 + 100; ++id)
        ASSERT_EQ(map.FindName(id), static_cast<uint32_t>(id * 3)) << id;
}

// An insert of a present key returns the existing entry and false, and leaves the name at 1.
// Changing the name is then up to the caller, through the returned iterator.
TEST(TextureIdMap, InsertLeavesAnExistingKeyAndRefusesTheReservedKeys)
{
    TextureIdMap map;
    map.ReserveForInsert(3);
    EXPECT_TRUE(map.InsertNoResize(20, 1).second);
    auto again = map.InsertNoResize(20, 2);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->glName, 1u);
    again.first->glName = 2;
    EXPECT_EQ(map.FindName(20), 2u);
    // These two keys mark empty and deleted buckets inside the table. Storing one as a real key
    // would make its bucket look free, so the insert returns End().
    EXPECT_EQ(map.InsertNoResize(TextureIdMap::kEmptyKey, 5).first, map.End());
    EXPECT_EQ(map.InsertNoResize(TextureIdMap::kDeletedKey, 5).first, map.End());
    EXPECT_EQ(map.Find(TextureIdMap::kEmptyKey), map.End());
}

// The version lets code that remembers a name find out cheaply whether it may be out of date. The
// steps run in order on one map: key 20 still has the name 1 when it is set to 1, and so that step
// changes nothing.
TEST(TextureIdMap, TheVersionMovesWheneverANameMayHaveChanged)
{
    TextureIdMap map;
    // Room for the few inserts below is made in advance, since two steps insert without growing
    // the table.
    map.ReserveForInsert(4);
    const struct
    {
        const char* step;
        std::function<void()> run;
        bool changes;
    } steps[] = {
        {"insert", [&] { map.InsertNoResize(20, 1); }, true},
        {"insert of a present key", [&] { map.InsertNoResize(20, 2); }, false},
        {"set to the same name", [&] { map.Set(20, 1); }, false},
        {"set to another name", [&] { map.Set(20, 3); }, true},
        {"look-ups", [&] { map.FindName(20), map.Find(21); }, false},
        {"erase of an absent key", [&] { map.Erase(21); }, false},
        {"erase", [&] { map.Erase(20); }, true},
        {"a written name noted", [&] { map.Set(22, 1), map.Find(22)->glName = 5, map.NoteChanged(); }, true},
    };
    for (const auto& step : steps)
    {
        const uint32_t before = map.GetVersion();
        step.run();
        // The version stays different from 0, so 0 can serve as a value that matches no state of
        // the map.
        EXPECT_NE(map.GetVersion(), 0u) << step.step;
        // Checks both directions: the version has to move when a name may have changed, and has to
        // stay when none did.
        EXPECT_EQ(map.GetVersion() != before, step.changes) << step.step;
    }
}

TEST(TextureIdMap, ErasedKeysLeaveProbeChainsIntact)
{
    TextureIdMap map;
    // Keys that share buckets: erase one in the middle, the ones after it stay reachable.
    std::vector<TextureID> ids;
    // The keys are 32, 64 and so on up to 480. Fifteen entries fit in the first 32 buckets,
    // because 30 is not more than 32, so the table does not grow and spread them out.
    for (TextureID id = 1; id <= 15; ++id)
        ids.push_back(id * 32);
    for (TextureID id : ids)
        map.Set(id, static_cast<uint32_t>(id));
    // An emptied bucket in the middle of a chain would end the search for the keys behind it. The
    // erased entry has to leave a deleted mark that look-ups pass over.
    EXPECT_TRUE(map.Erase(ids[3]));
    EXPECT_FALSE(map.Erase(ids[3]));
    EXPECT_EQ(map.Find(ids[3]), map.End());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (i != 3)
        {
            EXPECT_EQ(map.FindName(ids[i]), static_cast<uint32_t>(ids[i]));
        }
    }
    // Churn through erase and insert never fills the table with deleted buckets.
    for (int round = 0; round < 1000; ++round)
    {
        // Each round uses a new key, so 1000 deleted marks would pile up if they were not reused
        // or cleaned out, far more than the table has buckets.
        map.Set(100000 + round, 1);
        map.Erase(100000 + round);
    }
    EXPECT_EQ(map.Size(), ids.size() - 1);
    // Fourteen entries need 32 buckets, so this leaves room for one doubling but not for growth
    // driven by deleted marks.
    EXPECT_LE(map.BucketCount(), 64u);
}
} // namespace
