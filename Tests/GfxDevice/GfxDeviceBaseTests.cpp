// The device base's own behaviour: refusals, transforms, texture identifiers, per-draw properties,
// plug-in events and the VBO list.

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "GfxReportCapture.h"
#include "RecordingGfxDevice.h"

namespace
{
// The refusal test counts reports by this exact text, so it has to match the device's message
// character for character.
const char* const kNoRecording = "GfxDevice does not support recording";

TEST(GfxDeviceBase, RecordingOperationsRefuseWithAnError)
{
    // Declared before the device, so its lifetime encloses the device's: it is constructed first
    // and destroyed last.
    GfxReportCapture capture;
    RecordingGfxDevice device;
    GfxFloatValue f;
    GfxColorValue c;
    device.RecordSetBlendState(nullptr, f, nullptr);
    device.RecordSetMaterial(c, c, c, c, f, nullptr);
    device.RecordSetColor(c, nullptr);
    device.RecordEnableFog(kFogLinear, f, f, f, c, nullptr);
    EXPECT_EQ(capture.CountOf(kNoRecording, kLogTypeError), 4u);
    // Four matching reports and four in total together show that each refused call reports once
    // and nothing else is reported.
    EXPECT_EQ(capture.Reports().size(), 4u);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_FALSE(device.IsRecording());
}

TEST(GfxDeviceBase, SetShadersMainThreadOnAThreadableDeviceRefuses)
{
    GfxReportCapture capture;
    RecordingGfxDevice device;
    EXPECT_TRUE(device.IsThreadable());
    // The empty braces set every slot to null. The refusal must come without any program being
    // needed.
    GpuProgram* programs[kShaderTypeCount] = {};
    device.SetShadersMainThread(programs, nullptr);
    EXPECT_EQ(capture.CountOf("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead",
                              kLogTypeError),
              1u);
    EXPECT_TRUE(device.calls.empty());
}

TEST(GfxDeviceBase, ConstructionDefaults)
{
    RecordingGfxDevice device;
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_FALSE(device.GetInvertProjectionMatrix());
    EXPECT_EQ(device.GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(device.GetBackBufferDepthFormat(), kBackBufferDepthNone);
    EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_TRUE(device.UsesBottomLeftOrigin());
    EXPECT_FALSE(device.UsesHalfTexelOffset());
    EXPECT_EQ(device.GetDefaultRenderTextureFormat(), 0);
    EXPECT_EQ(device.GetDefaultHdrRenderTextureFormat(), 2);
    EXPECT_EQ(device.GetDrawOverrideMode(), 0);
    EXPECT_TRUE(device.HandleInvalidState());
    // Built-in values: every vector zero except x = 1 of the eight light positions.
    const BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    // Eight consecutive ids starting at kShaderVecLightPosition0 expect x = 1. The id at +7 is the
    // last of them, and +8 expects 0 again.
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        const Vector4f& v = params.GetVectorParam(i);
        const bool lightPosition = i >= kShaderVecLightPosition0 && i < kShaderVecLightPosition0 + 8;
        EXPECT_EQ(v.x, lightPosition ? 1.0f : 0.0f) << i;
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.w, 0.0f);
    }
    // Zero in the first element tells a cleared matrix from an identity, which would hold 1 there.
    EXPECT_EQ(params.GetMatrixParam(kShaderMatProj)[0], 0.0f);
}

TEST(GfxDeviceBase, InvertProjectionFlipsTheProjectionOnceAndRestoresIt)
{
    RecordingGfxDevice device;
    // This is a reference to the device's own values, so what SetInvertProjectionMatrix changes is
    // read back through it below.
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    Matrix4x4f proj;
    // Elements 5 and 13 both feed the resulting y (13 is its translation), so a vertical flip has
    // to negate both of them.
    proj[5] = 2.0f;
    proj[13] = 0.5f;
    params.SetMatrixParam(kShaderMatProj, proj);

    device.SetInvertProjectionMatrix(true);
    // The repeated call must change nothing. If it negated again, element 5 would go from 2 to -2
    // and back to 2 while the flag still read true.
    device.SetInvertProjectionMatrix(true);
    EXPECT_TRUE(device.GetInvertProjectionMatrix());
    EXPECT_EQ(params.GetMatrixParam(kShaderMatProj)[5], -2.0f);
    EXPECT_EQ(params.GetMatrixParam(kShaderMatProj)[13], -0.5f);
    // The x component carries the sign of the projection: -1 while inverted, 1 once restored.
    EXPECT_EQ(params.GetVectorParam(kShaderVecProjectionParams).x, -1.0f);

    device.SetInvertProjectionMatrix(false);
    EXPECT_FALSE(device.GetInvertProjectionMatrix());
    // Switching off negates the same elements again. A sign change loses no precision, so 2 and
    // 0.5 come back exactly.
    EXPECT_EQ(params.GetMatrixParam(kShaderMatProj)[5], 2.0f);
    EXPECT_EQ(params.GetMatrixParam(kShaderMatProj)[13], 0.5f);
    EXPECT_EQ(params.GetVectorParam(kShaderVecProjectionParams).x, 1.0f);
}

TEST(GfxDeviceBase, WorldMatrixFlagsSplitIntoNormalizationAndBackface)
{
    // Each row holds the flags, the expected normalization and the expected backface value.
    // Normalization is the low two bits and backface is bit 2: 6 = 4 + 2 gives 2 and 1. For 13 = 8
    // + 4 + 1 the result is 1 and 1, so bit 3 has no effect.
    const int cases[][3] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 0, 1}, {6, 2, 1}, {13, 1, 1}};
    for (const auto& c : cases)
    {
        // A new device for each row keeps the call list down to the two entries of that row.
        RecordingGfxDevice device;
        device.SetWorldMatrixWithFlags(Matrix4x4f(), c[0]);
        const std::vector<std::string> expected = {
            "SetWorldMatrix", "SetNormalizationAndBackface " + std::to_string(c[1]) + " " + std::to_string(c[2])};
        // Comparing the whole list also fixes the order: the matrix is set before the
        // normalization and backface state.
        EXPECT_EQ(device.calls, expected) << c[0];
    }
}

TEST(GfxDeviceBase, InverseScaleIsStoredInW)
{
    RecordingGfxDevice device;
    device.SetInverseScale(1.0f);
    const float* s = device.GetInverseScale();
    // The zeros rule out the scale being spread over the whole vector. Only the fourth component
    // receives it.
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(s[2], 0.0f);
    EXPECT_EQ(s[3], 1.0f);
}

TEST(GfxDeviceBase, ExternalStateSyncAndResetInvalidateTheState)
{
    RecordingGfxDevice device;
    device.SyncExternalState();
    device.ResetExternalState();
    // Each of the two calls invalidates once. The plug-in event test relies on the same pair
    // showing up around each callback.
    EXPECT_EQ(device.invalidateCount, 2);
}

// Texture identifiers come from one process-wide counter, so all of their checks live in this one test.
TEST(GfxDeviceBase, TextureIdentifiersComeFromOneGrowingCounter)
{
    RecordingGfxDevice device;
    // The literal 11 holds only if nothing in the process has drawn an identifier before. A
    // CreateTextureID call in another test could shift every number here.
    EXPECT_EQ(device.CreateTextureID(), 11);
    EXPECT_EQ(device.CreateTextureID(), 12);
    RecordingGfxDevice second;
    EXPECT_EQ(second.CreateTextureID(), 13);
    device.FreeTextureID(13);
    // Freeing 13 does not put it back into circulation, so the next request gets 14, not 13.
    EXPECT_EQ(device.CreateTextureID(), 14);
    EXPECT_EQ(device.GetTextureIDForUpload(14), 14);

    // Loading threads construct textures too: concurrent requests never hand out one identifier twice.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    // The outer vector has its final size before any thread starts and each thread appends only to
    // its own list, so the lists need no lock. Only the device's counter is contended.
    std::vector<std::vector<TextureID>> ids(kThreads);
    std::vector<std::thread> threads;
    // The index t is captured by copy because the loop goes on changing it while the threads run.
    // Everything else is captured by reference and outlives them, thanks to the joins below.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                    ids[t].push_back(device.CreateTextureID());
            });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<TextureID> all;
    for (const auto& list : ids)
    {
        // Within one thread the identifiers must rise, even though other threads take numbers in
        // between.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(all.end(), list.begin(), list.end());
    }
    std::sort(all.begin(), all.end());
    // After sorting, equal identifiers would stand side by side, so finding no equal neighbours
    // means there are no duplicates.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 15);
    // 4 * 500 = 2000 identifiers starting at 15 end at 2014. With no duplicates, these bounds also
    // show that no number was skipped.
    EXPECT_EQ(all.back(), 15 + kThreads * kPerThread - 1);
}

TEST(GfxDeviceBase, NativeTextureNamesAreRegisteredAndReplaced)
{
    RecordingGfxDevice device;
    // An identifier that was never registered reads as 0. The key lies far above the 11 to 2014
    // drawn by the counter test, so the two ranges do not meet.
    EXPECT_EQ(device.GetNativeTextureNameBase(900001), 0u);
    device.RegisterNativeTexture(900001, 7);
    EXPECT_EQ(device.GetNativeTextureNameBase(900001), 7u);
    device.RegisterNativeTexture(900001, 9);
    EXPECT_EQ(device.GetNativeTextureNameBase(900001), 9u);
    // The map's reserved keys are never stored.
    device.RegisterNativeTexture(-1, 5);
    device.RegisterNativeTexture(-2, 5);
    EXPECT_EQ(device.GetNativeTextureNameBase(-1), 0u);
    EXPECT_EQ(device.GetNativeTextureNameBase(-2), 0u);
}

TEST(GfxDeviceBase, RenderTextureSizeIsLimitedByTheCapability)
{
    RecordingGfxDevice device;
    GfxCapabilities& caps = GetGraphicsCaps();
    // The capabilities are shared by reference, so the old limit is put back at the end. EXPECT
    // checks let the test run on after a failure, whereas a failed ASSERT would return before the
    // restore.
    const int saved = caps.maxRenderTextureSize;
    caps.maxRenderTextureSize = 2048;
    EXPECT_TRUE(device.SupportsRenderTextureSize(2048, 2048, 0, 0));
    // The limit is inclusive, and the last two arguments do not affect the answer.
    EXPECT_TRUE(device.SupportsRenderTextureSize(1, 2048, 5, 1));
    // Width and height are each exceeded by one in turn, so a check of just one of them would be
    // noticed.
    EXPECT_FALSE(device.SupportsRenderTextureSize(2049, 2048, 0, 0));
    EXPECT_FALSE(device.SupportsRenderTextureSize(2048, 2049, 0, 0));
    caps.maxRenderTextureSize = saved;
}

TEST(GfxDeviceBase, CapabilitiesStartWithTheirDefaults)
{
    // A local object shows the initial values, whatever has been written to the shared
    // capabilities.
    const GfxCapabilities caps;
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.maxLights, 8);
    EXPECT_EQ(caps.maxAnisoLevel, 1);
    EXPECT_EQ(caps.maxTexUnits, 8);
    EXPECT_EQ(caps.maxTexImageUnits, 1);
    EXPECT_EQ(caps.maxTexCoords, 1);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxCubeMapSize, 64);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_EQ(caps.maxMRTs, 1);
    EXPECT_TRUE(caps.rendererString.empty());
    EXPECT_FALSE(caps.hasDeferredRenderPath);
}

TEST(GfxDeviceBase, PerDrawPropertiesAreCopied)
{
    RecordingGfxDevice device;
    GfxPerDrawProperty props[2];
    props[0].name = 3;
    props[0].rowCount = 1;
    props[1].name = 4;
    props[1].textureDimension = 2;
    props[1].dataOffset = 4;
    uint32_t data[5] = {1, 2, 3, 4, 42};
    GfxPerDrawPropertyBlock block{props, 2, data, 5};
    device.SetPerDrawProperties(block);
    // Both source arrays are changed after the call. The device must still answer 3 and 42, so it
    // cannot have kept pointers to them.
    props[0].name = 99;
    data[4] = 0;
    // ASSERT rather than EXPECT, because the lines below index into the vector.
    ASSERT_EQ(device.GetPerDrawProperties().size(), 2u);
    EXPECT_EQ(device.GetPerDrawProperties()[0].name, 3);
    EXPECT_EQ(device.GetPerDrawProperties()[1].textureDimension, 2);
    ASSERT_EQ(device.GetPerDrawData().size(), 5u);
    EXPECT_EQ(device.GetPerDrawData()[4], 42u);

    // An empty block clears the earlier properties and data instead of leaving them in place.
    device.SetPerDrawProperties(GfxPerDrawPropertyBlock());
    EXPECT_TRUE(device.GetPerDrawProperties().empty());
    EXPECT_TRUE(device.GetPerDrawData().empty());
}

TEST(GfxDeviceBase, SetRenderTargetForwardsToSetRenderTargets)
{
    RecordingGfxDevice device;
    device.SetRenderTarget(1, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(device.calls, std::vector<std::string>{"SetRenderTargets 1"});
}

// The callbacks are plain function pointers that receive just an event id, so they reach the log
// through this global. It must be set before an event is sent.
std::vector<std::string>* g_PluginLog = nullptr;
void PluginA(int eventId)
{
    g_PluginLog->push_back("A " + std::to_string(eventId));
}
void PluginB(int eventId)
{
    g_PluginLog->push_back("B " + std::to_string(eventId));
}

TEST(GfxDeviceBase, RenderPluginEventsAreWrappedInStateSyncAndReset)
{
    GfxShell shell;
    shell.RegisterRenderEventCallback(&PluginA);
    // The null entry must add neither a call nor a sync and reset pair. The expected list
    // therefore has six entries, three for each real callback.
    shell.RegisterRenderEventCallback(nullptr); // a plug-in without a render callback
    shell.RegisterRenderEventCallback(&PluginB);
    SetGfxShell(&shell);
    RecordingGfxDevice device;
    // Plug-ins write into the device's own call list, so their order relative to the state
    // invalidations can be compared in one sequence.
    g_PluginLog = &device.calls;
    device.SendRenderPluginEvent(7);
    const std::vector<std::string> expected = {"InvalidateState", "A 7", "InvalidateState",
                                               "InvalidateState", "B 7", "InvalidateState"};
    EXPECT_EQ(device.calls, expected);
    // Both globals point at locals of this test and must be cleared before those go out of scope.
    g_PluginLog = nullptr;
    SetGfxShell(nullptr);
}

TEST(GfxDeviceBase, DestroyingTheDeviceUnlinksItsVBOsWithoutDeletingThem)
{
    auto* device = new RecordingGfxDevice();
    VBO* a = device->CreateVBO();
    VBO* b = device->CreateVBO();
    EXPECT_TRUE(a->GetListNode().IsInList());
    // The device's list node has the first VBO as next and the last as prev, so a new VBO is
    // linked in at the tail.
    EXPECT_EQ(device->GetVBOList().next, &a->GetListNode());
    EXPECT_EQ(device->GetVBOList().prev, &b->GetListNode());
    // The VBOs outlive the list node that the device holds. They must be unlinked here so that
    // none keeps a link to it, and the test still owns and deletes them afterwards.
    delete device;
    EXPECT_FALSE(a->GetListNode().IsInList());
    EXPECT_FALSE(b->GetListNode().IsInList());
    delete a;
    delete b;
}

TEST(GfxDeviceBase, ActiveRenderTextureIsForgottenWhenItIsDestroyed)
{
    RecordingGfxDevice device;
    // The addresses are made up, so the test depends on the device storing and comparing the
    // pointer without following it.
    auto* texture = reinterpret_cast<RenderTexture*>(0x1000);
    device.SetActiveRenderTexture(texture);
    // Forgetting some other texture must leave the active one in place. Only a matching pointer
    // clears it.
    device.ForgetActiveRenderTexture(reinterpret_cast<RenderTexture*>(0x2000));
    EXPECT_EQ(device.GetActiveRenderTexture(), texture);
    device.ForgetActiveRenderTexture(texture);
    EXPECT_EQ(device.GetActiveRenderTexture(), nullptr);
}
} // namespace
