// The camera capture controller and the camera device list over the capture layer's fake back end.

#include "Platform/Capture/FakeCapture.h"
#include "Runtime/Audio/MyAVController.h"
#include "Runtime/Audio/WebCamDevices.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace capture;

namespace
{
// Sets only name and position. Tests change further fields of the result before AddFakeDevice,
// which takes the description.
CaptureDevice::Description CameraNamed(const char* name, DevicePosition position = kPositionBack)
{
    CaptureDevice::Description description;
    description.localizedName = name;
    description.position = position;
    return description;
}

// A width x height BGRA frame whose pixel (x, y) is the 32-bit value y * 1000 + x + 1.
std::vector<uint8_t> NumberedFrame(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            // Values are unique as long as a row has at most 1000 pixels, and none is 0. In a
            // frame 4 wide, pixel (2, 1) holds 1003 and starts at byte (1 * 4 + 2) * 4 = 24.
            const uint32_t value = y * 1000 + x + 1;
            std::memcpy(&bytes[(static_cast<size_t>(y) * width + x) * 4], &value, 4);
        }
    return bytes;
}

// The fake devices, the main queue and the console capture are shared by the whole process, so
// each test begins and ends with a reset of them.
class CameraCaptureTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetFakeCapture();
        CaptureConsoleLines(&console);
    }
    void TearDown() override
    {
        // The capture points into this fixture and must be taken back before it goes. Blocks still
        // waiting on the main queue are run now, so that they do not run in a later test.
        CaptureConsoleLines(nullptr);
        DispatchQueue::DrainMainQueue();
        ResetFakeCapture();
    }
    // Looks for a part of a line. The lines pile up during a test, so a message counts as found
    // even if an earlier step wrote it.
    bool ConsoleHas(const std::string& text) const
    {
        for (const std::string& line : console)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> console;
};
} // namespace

TEST_F(CameraCaptureTest, DevicesAreListedWithUniqueNamesAndFoundByName)
{
    AddFakeDevice(CameraNamed("Camera"));
    AddFakeDevice(CameraNamed("Camera", kPositionFront));
    AddFakeDevice(CameraNamed("Camera"));
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "Camera");
    // The first device keeps its plain name and later ones with the same name get a number, which
    // lets a name pick out one device.
    EXPECT_EQ(devices[1].name, "Camera 1");
    EXPECT_EQ(devices[2].name, "Camera 2");
    EXPECT_FALSE(devices[0].isFrontFacing);
    EXPECT_TRUE(devices[1].isFrontFacing);

    struct Case
    {
        const char* name;
        int index;
    };
    // An empty name picks the first device, and "Camera" has to match in full, not as the
    // beginning of "Camera 1".
    for (const Case& c : {Case{"Camera 1", 1}, Case{"", 0}, Case{"Camera", 0}})
        EXPECT_EQ(FindWebCamDevice(c.name), c.index) << c.name;
    EXPECT_EQ(FindWebCamDevice("Nope"), -1);
    EXPECT_TRUE(ConsoleHas("Cannot find webcam device Nope."));

    ResetFakeCapture();
    // With no devices left even the empty name finds nothing, and the message differs from the one
    // for an unknown name.
    EXPECT_EQ(FindWebCamDevice(""), -1);
    EXPECT_TRUE(ConsoleHas("No available webcams are found. Either there is no webcam connected, or they are all in "
                           "use by other applications (like Skype)."));
    SetFakeCaptureAvailable(false);
    // The vector still holds the three devices from above, so the call has to empty it and not
    // just add nothing.
    GetWebCamDevices(devices);
    EXPECT_TRUE(devices.empty());
    EXPECT_TRUE(
        ConsoleHas("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer"));
}

TEST_F(CameraCaptureTest, ThePresetIsTheAcceptedOneWhoseWidthComesClosest)
{
    struct Case
    {
        int width;
        std::vector<std::string> accepted; // empty: all
        bool hasFullHD;
        const char* preset;
    };
    // A request of 1000 is 280 away from 1280 and 920 from 1920. A request of 2000 is 80 away from
    // 1920, but falls to 1280 when the system lacks the larger preset.
    const Case cases[] = {
        {1000, {}, true, kPreset1280x720},
        {0, {}, true, kPresetLow},
        {2000, {}, true, kPreset1920x1080},
        {2000, {}, false, kPreset1280x720},
        {600, {kPresetMedium, kPreset1280x720}, true, kPresetMedium},
        {640, {"AVCaptureSessionPresetPhoto"}, true, "AVCaptureSessionPresetHigh"}, // none accepted: the default
    };
    for (const Case& c : cases)
    {
        // Each case starts without devices, so index 0 is the one device with this case's presets.
        ResetFakeCapture();
        SetFakeHasPreset1920x1080(c.hasFullHD);
        CaptureDevice::Description description = CameraNamed("Camera");
        description.acceptedPresets = c.accepted;
        AddFakeDevice(description);
        auto controller = std::make_shared<MyAVController>();
        ASSERT_TRUE(controller->InitCapture(0, c.width, 480, 30, true));
        EXPECT_EQ(controller->GetSession()->GetSessionPreset(), c.preset) << c.width;
    }
}

TEST_F(CameraCaptureTest, TheFrameRateRangeClosestToTheRequestIsSet)
{
    CaptureDevice::Description description = CameraNamed("Camera", kPositionFront);
    // Both ranges begin at 2 frames a second, and only the second reaches the requested 60. The
    // durations are the limits of the range turned over: 1 / 60 at the shortest and 1 / 2 at the
    // longest.
    description.activeFormat.frameRateRanges = {{2.0, 30.0}, {2.0, 60.0}};
    auto device = AddFakeDevice(description);
    auto controller = std::make_shared<MyAVController>();
    ASSERT_TRUE(controller->InitCapture(0, 640, 480, 60, true));
    EXPECT_DOUBLE_EQ(device->GetActiveMinFrameDuration(), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(device->GetActiveMaxFrameDuration(), 0.5);
    // The device is locked while its durations are set; the lock must be given back afterwards.
    EXPECT_FALSE(device->IsLockedForConfiguration());
    EXPECT_TRUE(controller->IsFrontFacing());
    EXPECT_TRUE(controller->GetOutput()->AlwaysDiscardsLateFrames());
    EXPECT_EQ(controller->GetOutput()->GetPixelFormat(), media::kPixelFormatBGRA);
    EXPECT_EQ(controller->GetOutput()->GetQueue()->GetName(), "cameraQueue");

    // A rate both ranges hold keeps the first.
    ASSERT_TRUE(controller->InitCapture(0, 640, 480, 24, true));
    // The value is 1 / 30, the limit of the first range, and not 1 / 24: the request picks a range
    // but is not itself set.
    EXPECT_DOUBLE_EQ(device->GetActiveMinFrameDuration(), 1.0 / 30.0);

    // A device without its own frame durations: the output's minimum frame duration.
    ResetFakeCapture();
    CaptureDevice::Description older = CameraNamed("Old");
    older.takesActiveFrameDuration = false;
    AddFakeDevice(older);
    ASSERT_TRUE(controller->InitCapture(0, 640, 480, 15, false));
    // Here the request itself counts, 1 / 15. The last argument was false, so the frames go to the
    // main queue and not to the camera queue.
    EXPECT_DOUBLE_EQ(controller->GetOutput()->GetMinFrameDuration(), 1.0 / 15.0);
    EXPECT_TRUE(controller->GetOutput()->GetQueue()->IsMain());

    // No input: refused.
    ResetFakeCapture();
    CaptureDevice::Description busy = CameraNamed("Busy");
    busy.givesInput = false;
    AddFakeDevice(busy);
    EXPECT_FALSE(controller->InitCapture(0, 640, 480, 30, true));
    // Index 3 is past the end of a list of one device and must be refused as well.
    EXPECT_FALSE(controller->InitCapture(3, 640, 480, 30, true));
}

TEST_F(CameraCaptureTest, AReadableCaptureCopiesFramesBottomUpOnTheCameraQueueWithinTheBuffer)
{
    auto device = AddFakeDevice(CameraNamed("Camera"));
    auto controller = std::make_shared<MyAVController>();
    ASSERT_TRUE(controller->InitCapture(0, 640, 480, 30, true));
    controller->Start();
    EXPECT_TRUE(controller->NeedInitTexture());

    // The first frame sets the size; the texture then attaches a buffer of 5 x 3 (one spare column and row)
    // with guard pixels after it.
    ASSERT_EQ(SendFakeFrame(*device, 4, 2, NumberedFrame(4, 2)), 1);
    // The frame is handled on the camera queue, so the test waits for it before it looks at the
    // result.
    controller->GetOutput()->GetQueue()->WaitUntilIdle();
    {
        auto lock = controller->LockFrame();
        EXPECT_TRUE(controller->IsUpdated());
        EXPECT_EQ(controller->GetWidth(), 4);
        EXPECT_EQ(controller->GetHeight(), 2);
        // Cleared so that the next IsUpdated can be true only because of the second frame. The
        // lock ends with this block, before that frame is sent.
        controller->ClearUpdated();
    }
    constexpr uint32_t kGuard = 0xDEADBEEF;
    // The texture uses the first 15 entries; the 8 after them must keep the guard value, which no
    // numbered frame here contains.
    std::vector<uint32_t> buffer(5 * 3 + 8, kGuard);
    controller->InitTexture(buffer.data(), 5, 3);
    EXPECT_FALSE(controller->NeedInitTexture());

    SendFakeFrame(*device, 4, 2, NumberedFrame(4, 2));
    controller->GetOutput()->GetQueue()->WaitUntilIdle();
    {
        auto lock = controller->LockFrame();
        EXPECT_TRUE(controller->IsUpdated());
        // Row 0 of the buffer is the frame's last row.
        EXPECT_EQ(std::vector<uint32_t>(buffer.begin(), buffer.begin() + 4),
                  (std::vector<uint32_t>{1001, 1002, 1003, 1004}));
        // Rows are 5 entries apart, the buffer's width and not the frame's, so the second row
        // begins at index 5 and holds the frame's first row.
        EXPECT_EQ(std::vector<uint32_t>(buffer.begin() + 5, buffer.begin() + 9), (std::vector<uint32_t>{1, 2, 3, 4}));
        EXPECT_EQ(buffer[4], kGuard); // the spare column is the texture's to pad
    }

    // A larger frame stays inside the buffer.
    SendFakeFrame(*device, 9, 7, NumberedFrame(9, 7));
    controller->GetOutput()->GetQueue()->WaitUntilIdle();
    {
        auto lock = controller->LockFrame();
        // The reported width is the frame's 9, though only 5 columns fit. The last row is y = 6,
        // so the first buffer row holds 6001 to 6005.
        EXPECT_EQ(controller->GetWidth(), 9);
        EXPECT_EQ(std::vector<uint32_t>(buffer.begin(), buffer.begin() + 5),
                  (std::vector<uint32_t>{6001, 6002, 6003, 6004, 6005}));
        for (size_t i = 15; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], kGuard) << i;
    }

    // Paused and stopped sessions capture nothing.
    controller->Pause();
    // SendFakeFrame gave 1 when the running capture took a frame; 0 means that nobody did. The
    // session is started again so that Stop is tried on a running one.
    EXPECT_EQ(SendFakeFrame(*device, 4, 2, NumberedFrame(4, 2)), 0);
    controller->Start();
    controller->Stop();
    EXPECT_EQ(controller->GetSession(), nullptr);
    EXPECT_EQ(SendFakeFrame(*device, 4, 2, NumberedFrame(4, 2)), 0);
}

TEST_F(CameraCaptureTest, ANonReadableCaptureReceivesFramesOnTheMainQueueAndWithoutATextureCacheKeepsNone)
{
    auto device = AddFakeDevice(CameraNamed("Camera"));
    auto controller = std::make_shared<MyAVController>();
    ASSERT_TRUE(controller->InitCapture(0, 640, 480, 30, false));
    controller->Start();
    // There is no buffer to copy into, but the call still settles the request for a texture.
    controller->InitTexture(nullptr, 0, 0);
    EXPECT_FALSE(controller->NeedInitTexture());
    SendFakeFrame(*device, 4, 2, NumberedFrame(4, 2));
    {
        auto lock = controller->LockFrame();
        EXPECT_FALSE(controller->IsUpdated()); // waits for the main thread
    }
    // The one waiting block is the frame's delivery. Until it runs here, the controller knows
    // nothing of the frame.
    EXPECT_EQ(DispatchQueue::DrainMainQueue(), 1);
    auto lock = controller->LockFrame();
    EXPECT_TRUE(controller->IsUpdated());
    // The size is taken over even though no image is kept.
    EXPECT_EQ(controller->GetWidth(), 4);
    EXPECT_EQ(controller->GetImageBuffer(), nullptr); // no texture cache on this system: nothing to show it with
}
