// The device frame cycle as the player loop drives it, and device creation by GL level.

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxFrameCycle.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/GfxDevice/WindowArea.h"

#include <gtest/gtest.h>

#include "GfxReportCapture.h"
#include "RecordingGfxDevice.h"

namespace
{
// CountOf compares whole messages, so these texts must match the reports character for character.
// The two differ in where the cycle gave up: at the start of the loop, or when rendering was about
// to begin.
const char* const kSkippedFrame = "Skipped frame because GfxDevice is in invalid state (device lost)";
const char* const kSkippedRendering = "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

// The frame callback passed to RunFrame. The cast is valid only because the tests here hand
// RunFrame a RecordingGfxDevice; the user pointer is not used. Colour and depth together are flag
// value 3, hence "Clear 3" in the expected calls.
void RenderClearAndDraw(GfxDevice& device, void*)
{
    auto& recorder = static_cast<RecordingGfxDevice&>(device);
    recorder.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    recorder.DrawForTest(6, kPrimitiveTriangles);
}

TEST(GfxFrameCycle, RunsBeginClearDrawEndPresentAndResetsStatsAfterPresent)
{
    RecordingGfxDevice device;
    GfxFrameCycle cycle;
    ASSERT_TRUE(cycle.RunFrame(device, &RenderClearAndDraw, nullptr));

    const std::vector<std::string> expected = {"BeginFrame", "Clear 3", "Draw 6", "EndFrame", "PresentBackBuffer"};
    EXPECT_EQ(device.calls, expected);
    EXPECT_FALSE(device.IsInsideFrame());
    // The statistics were reset after the present, ready for the next frame.
    EXPECT_EQ(device.GetFrameStats().counters.drawCalls, 0);
}

TEST(GfxFrameCycle, DeviceThatPresentsLatePresentsFirstFrameAtOnceAndLaterOnesAtNextLoopStart)
{
    RecordingGfxDevice device;
    // With this off, the end of a frame leaves the present to the next loop start, except for the
    // first frame.
    device.presentsAtEndOfFrame = false;
    GfxFrameCycle cycle;

    ASSERT_TRUE(cycle.RunFrame(device, &RenderClearAndDraw, nullptr));
    EXPECT_EQ(device.presentCount, 1);
    // The second frame is not presented at its end...
    ASSERT_TRUE(cycle.RunFrame(device, &RenderClearAndDraw, nullptr));
    EXPECT_EQ(device.presentCount, 1);
    EXPECT_TRUE(cycle.IsFramePending());
    // ... its statistics stay readable until the next loop presents it and resets them.
    EXPECT_EQ(device.GetFrameStats().counters.drawCalls, 1);
    // Emptying the log here shows that BeginLoopFrame itself only presents the pending frame; no
    // BeginFrame is recorded until rendering begins.
    device.calls.clear();
    ASSERT_TRUE(cycle.BeginLoopFrame(device));
    EXPECT_EQ(device.presentCount, 2);
    EXPECT_EQ(device.GetFrameStats().counters.drawCalls, 0);
    EXPECT_EQ(device.calls, std::vector<std::string>{"PresentBackBuffer"});
}

// A device that is invalid at the loop start gets one chance to recover. When that fails, RunFrame
// returns false before BeginFrame, so nothing is drawn, ended or presented, and exactly one log
// report is made.
TEST(GfxFrameCycle, InvalidDeviceThatCannotRecoverSkipsTheWholeFrame)
{
    GfxReportCapture capture;
    RecordingGfxDevice device;
    device.validStates = {false};
    device.handleInvalidStateResult = false;
    GfxFrameCycle cycle;

    EXPECT_FALSE(cycle.RunFrame(device, &RenderClearAndDraw, nullptr));
    EXPECT_EQ(device.calls, std::vector<std::string>{"HandleInvalidState"});
    EXPECT_EQ(device.presentCount, 0);
    EXPECT_EQ(capture.CountOf(kSkippedFrame, kLogTypeLog), 1u);
    EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST(GfxFrameCycle, InvalidDeviceThatRecoversIsBegunAgain)
{
    GfxReportCapture capture;
    RecordingGfxDevice device;
    // Valid at the loop start, lost after the first BeginFrame, valid after recovering.
    device.validStates = {true, false, true};
    // A successful recovery lets the same frame go on, so RunFrame still returns true and nothing
    // is reported.
    device.handleInvalidStateResult = true;
    GfxFrameCycle cycle;

    ASSERT_TRUE(cycle.RunFrame(device, &RenderClearAndDraw, nullptr));
    // BeginFrame is not repeated while the device is still inside its frame.
    const std::vector<std::string> expected = {"BeginFrame", "HandleInvalidState", "Clear 3",
                                               "Draw 6",     "EndFrame",           "PresentBackBuffer"};
    EXPECT_EQ(device.calls, expected);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(GfxFrameCycle, DeviceLostDuringRenderingSkipsOnlyTheRendering)
{
    GfxReportCapture capture;
    RecordingGfxDevice device;
    // The first answer is used by BeginLoopFrame, which passes, and the second by BeginRendering,
    // which then fails to recover. The report is therefore the one about rendering, not the one
    // about the whole frame.
    device.validStates = {true, false};
    device.handleInvalidStateResult = false;
    GfxFrameCycle cycle;

    ASSERT_TRUE(cycle.BeginLoopFrame(device));
    EXPECT_FALSE(cycle.BeginRendering(device));
    EXPECT_EQ(capture.CountOf(kSkippedRendering, kLogTypeLog), 1u);
    EXPECT_EQ(device.CountCalls("Clear"), 0);
}

// ---- CreateGraphicsDevice ----------------------------------------------------------------------------------

class FakeShell : public GfxShell
{
  public:
    // The size and level are written even when hasContext is false, so a caller has to go by the
    // return value.
    bool CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel) override
    {
        outWidth = width;
        outHeight = height;
        outGLLevel = level;
        return hasContext;
    }
    int GetPhysicalMemoryMB() override { return memoryMB; }

    bool hasContext = true;
    int width = 640;
    int height = 480;
    int level = 2;
    int memoryMB = 1024;
};

// Holds the level of the factory that ran last, with 0 meaning none has run since the reset. It is
// a global because the factories are plain functions without any context argument. The devices
// they return are owned by whoever deletes them: the test body or TearDown.
int g_MadeLevel = 0;
GfxDevice* MakeLevel2()
{
    g_MadeLevel = 2;
    return new RecordingGfxDevice();
}
GfxDevice* MakeLevel3()
{
    g_MadeLevel = 3;
    return new RecordingGfxDevice();
}

// The shell, the device, the factories and the capabilities are process-wide, so each test gets
// them set up fresh and put back afterwards. The capabilities are saved by value because the tests
// write straight into the global record.
class CreateGraphicsDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetGfxShell(&shell);
        SetGfxDeviceFactory(kGfxLevelGLES20, &MakeLevel2);
        SetGfxDeviceFactory(kGfxLevelGLES30, &MakeLevel3);
        g_MadeLevel = 0;
        savedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        // The device is deleted while the global pointer still leads to it, and the pointer is
        // cleared next. A test that has already deleted its device must also have cleared the
        // pointer, or this would delete it twice.
        if (IsGfxDeviceCreated())
            delete &GetGfxDevice();
        SetGfxDevice(nullptr);
        SetGfxShell(nullptr);
        SetGfxDeviceFactory(kGfxLevelGLES20, nullptr);
        SetGfxDeviceFactory(kGfxLevelGLES30, nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    FakeShell shell;
    GfxCapabilities savedCaps;
};

TEST_F(CreateGraphicsDeviceTest, ChoosesTheDeviceByGLLevel)
{
    struct Case
    {
        int level;
        bool created;
        int madeLevel;
    };
    // Only levels 2 and 3 have a factory. For 0, 1 and 4 creation fails, no device is registered
    // and no factory runs.
    const Case cases[] = {{3, true, 3}, {2, true, 2}, {1, false, 0}, {4, false, 0}, {0, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        g_MadeLevel = 0;
        shell.level = c.level;
        EXPECT_EQ(CreateGraphicsDevice(), c.created);
        EXPECT_EQ(IsGfxDeviceCreated(), c.created);
        EXPECT_EQ(g_MadeLevel, c.madeLevel);
        // An existing device is kept by CreateGraphicsDevice, so each row has to remove its own;
        // otherwise the level 2 row would find the level 3 device still in place.
        if (IsGfxDeviceCreated())
        {
            EXPECT_EQ(&GetRealGfxDevice(), &GetGfxDevice());
            delete &GetGfxDevice();
            SetGfxDevice(nullptr);
        }
    }
}

TEST_F(CreateGraphicsDeviceTest, GivesTheRenderManagerTheWindowRectangle)
{
    shell.width = 1136;
    shell.height = 640;
    // The array is static so that the lambda can write to it without a capture; a lambda with
    // captures would not convert to a plain function pointer.
    static int s_Rect[4];
    SetWindowAreaReceiver(
        [](int x, int y, int width, int height)
        {
            s_Rect[0] = x;
            s_Rect[1] = y;
            s_Rect[2] = width;
            s_Rect[3] = height;
        });
    ASSERT_TRUE(CreateGraphicsDevice());
    // The rectangle has been delivered during creation, so the receiver is removed before the
    // values are checked.
    SetWindowAreaReceiver(nullptr);
    const int* rect = s_Rect;
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(rect[1], 0);
    EXPECT_EQ(rect[2], 1136);
    EXPECT_EQ(rect[3], 640);
}

// The second call succeeds although the shell now reports level 3: it keeps the first device, and
// g_MadeLevel staying 0 shows that no factory was called.
TEST_F(CreateGraphicsDeviceTest, TheDeviceIsNeverReplaced)
{
    shell.level = 2;
    ASSERT_TRUE(CreateGraphicsDevice());
    GfxDevice* first = &GetGfxDevice();
    shell.level = 3;
    g_MadeLevel = 0;
    EXPECT_TRUE(CreateGraphicsDevice());
    EXPECT_EQ(&GetGfxDevice(), first);
    EXPECT_EQ(g_MadeLevel, 0);
}

TEST_F(CreateGraphicsDeviceTest, WithoutAContextNoDeviceIsMade)
{
    // The shell still reports level 2, which has a factory, so the missing context alone is what
    // stops creation.
    shell.hasContext = false;
    EXPECT_FALSE(CreateGraphicsDevice());
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_EQ(g_MadeLevel, 0);
}

TEST_F(CreateGraphicsDeviceTest, DerivesTheDeferredRenderPath)
{
    struct Case
    {
        const char* name;
        int shaderLevel;
        bool depthRT;
        bool stencilInDepth;
        bool twoSided;
        int memoryMB;
        bool expected;
    };
    // The first three rows satisfy every condition, and each later row breaks just one of them.
    // Memory has an inclusive lower bound, so 450 passes and 449 fails, while 0 means the amount
    // is not known and does not rule the path out.
    const Case cases[] = {
        {"all present", 30, true, true, true, 1024, true},
        {"memory unknown counts as enough", 30, true, true, true, 0, true},
        {"exactly 450 MB", 30, true, true, true, 450, true},
        {"449 MB", 30, true, true, true, 449, false},
        {"shader level 20", 20, true, true, true, 1024, false},
        {"no depth render texture", 30, false, true, true, 1024, false},
        {"no stencil in depth", 30, true, false, true, 1024, false},
        {"no two-sided stencil", 30, true, true, false, 1024, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This is the global record: the test writes the inputs into it, and CreateGraphicsDevice
        // writes hasDeferredRenderPath into the same record.
        GfxCapabilities& caps = GetGraphicsCaps();
        caps.shaderLevel = c.shaderLevel;
        caps.hasRenderToTexture = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = c.depthRT;
        caps.hasStencilInDepthTexture = c.stencilInDepth;
        caps.hasTwoSidedStencil = c.twoSided;
        shell.memoryMB = c.memoryMB;
        ASSERT_TRUE(CreateGraphicsDevice());
        EXPECT_EQ(caps.hasDeferredRenderPath, c.expected);
        // Removed so that the next row makes a new device instead of keeping this one.
        delete &GetGfxDevice();
        SetGfxDevice(nullptr);
    }
}
} // namespace
