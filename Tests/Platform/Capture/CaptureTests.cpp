// The capture layer over its fake back end: devices, presets, sessions and frames on their queues.

#include "Platform/Capture/FakeCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace capture;

namespace
{
// Records the frames it receives and the queue they came on.
class RecordingDelegate : public SampleBufferDelegate
{
  public:
    // Each frame adds exactly one entry to each of the four vectors under the same lock, so index
    // i means the same frame in all of them.
    void DidOutputSampleBuffer(const SampleBuffer& sample) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        queues.push_back(DispatchQueue::CurrentQueueName());
        sizes.emplace_back(sample.width, sample.height);
        onMainThread.push_back(std::this_thread::get_id() == mainThread);
        // Stays -1 for a sample without an image or without bytes, a value no real byte (0 to 255)
        // can take.
        int first = -1;
        if (sample.imageBuffer && sample.imageBuffer->GetDataSize() > 0)
        {
            // The base address is read only between Lock and Unlock, and the byte is copied out
            // before the buffer is released.
            sample.imageBuffer->Lock();
            first = sample.imageBuffer->GetBaseAddress()[0];
            sample.imageBuffer->Unlock();
        }
        firstBytes.push_back(first);
    }
    std::mutex mutex;
    // Taken when the delegate is constructed, so a test has to build its delegate on the main
    // thread for onMainThread to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> queues;
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    std::vector<bool> onMainThread;
    std::vector<int> firstBytes;
};

class CaptureTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetFakeCapture();
        // The main queue is shared by the whole process, so whatever is still waiting there is run
        // off before the test counts its own frames.
        DispatchQueue::DrainMainQueue();
    }
    void TearDown() override
    {
        DispatchQueue::DrainMainQueue();
        ResetFakeCapture();
    }

    // A running session capturing the device into an output that delivers on the queue.
    std::unique_ptr<CaptureSession> StartSession(const std::shared_ptr<CaptureDevice>& device,
                                                 const std::shared_ptr<RecordingDelegate>& delegate,
                                                 const std::shared_ptr<DispatchQueue>& queue)
    {
        // The caller must hold on to the delegate: the frame test lets its pointer go and expects
        // the queued frame to be dropped, so the output does not keep it alive.
        auto session = std::make_unique<CaptureSession>();
        auto output = std::make_shared<VideoDataOutput>();
        output->SetPixelFormat(media::kPixelFormatBGRA);
        output->SetSampleBufferDelegate(delegate, queue);
        // Create returns null for a device whose givesInput is false, so this helper is meant for
        // devices that do give an input.
        session->AddInput(DeviceInput::Create(device));
        session->AddOutput(output);
        session->StartRunning();
        return session;
    }
};

CaptureDevice::Description Camera(const char* name, DevicePosition position)
{
    CaptureDevice::Description description;
    description.localizedName = name;
    description.position = position;
    return description;
}

std::vector<uint8_t> Frame(uint32_t width, uint32_t height, uint8_t first)
{
    // Four bytes per pixel, as BGRA needs, with no padding between rows: 4 by 2 gives 32 bytes,
    // one marker followed by 31 sevens.
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4, 7);
    // Index 0 is written without a check, so width and height must both be above zero.
    bytes[0] = first;
    return bytes;
}
} // namespace

TEST_F(CaptureTest, TheSystemListsItsDevicesInOrderOrNoneWithoutCapture)
{
    auto back = AddFakeDevice(Camera("Back Camera", kPositionBack));
    auto front = AddFakeDevice(Camera("Front Camera", kPositionFront));
    ASSERT_TRUE(IsCaptureAvailable());
    const auto devices = GetVideoDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->GetLocalizedName(), "Back Camera");
    EXPECT_EQ(devices[1]->GetPosition(), kPositionFront);
    // Switching capture off hides even the two devices added above, without their being removed.
    SetFakeCaptureAvailable(false);
    EXPECT_FALSE(IsCaptureAvailable());
    EXPECT_TRUE(GetVideoDevices().empty());
}

TEST_F(CaptureTest, PresetsAreTheKnownOnesTheDeviceAccepts)
{
    CaptureDevice::Description description = Camera("Picky", kPositionBack);
    // The medium preset is left out on purpose of the table below: it passes before the input is
    // added and fails after, so the refusal comes from the device.
    description.acceptedPresets = {kPresetLow, kPreset640x480, kPreset1920x1080};
    auto picky = AddFakeDevice(description);
    CaptureSession session;
    EXPECT_TRUE(session.CanSetSessionPreset(kPresetMedium)); // no input yet
    session.AddInput(DeviceInput::Create(picky));
    struct Case
    {
        const char* preset;
        bool hasFullHD;
        bool accepted;
    };
    // The two 1920x1080 rows differ only in the system switch, so a preset the device accepts is
    // still refused when the system lacks it.
    const Case cases[] = {
        {kPresetLow, true, true},
        {kPresetMedium, true, false},
        {kPreset640x480, true, true},
        {kPreset1280x720, true, false},
        {kPreset1920x1080, true, true},
        {kPreset1920x1080, false, false},
        {"AVCaptureSessionPresetPhoto", true, false},
    };
    for (const Case& c : cases)
    {
        // The switch is global to the fake and is set again for each row, so the false of one row
        // does not reach the next.
        SetFakeHasPreset1920x1080(c.hasFullHD);
        EXPECT_EQ(session.CanSetSessionPreset(c.preset), c.accepted) << c.preset << " " << c.hasFullHD;
    }
}

TEST_F(CaptureTest, DevicesWithoutInputOrLockRefuse)
{
    CaptureDevice::Description description = Camera("Busy", kPositionBack);
    description.givesInput = false;
    description.lockable = false;
    auto busy = AddFakeDevice(description);
    EXPECT_EQ(DeviceInput::Create(busy), nullptr);
    EXPECT_FALSE(busy->LockForConfiguration());
    auto fine = AddFakeDevice(Camera("Fine", kPositionBack));
    EXPECT_TRUE(fine->LockForConfiguration());
    // The duration is changed between lock and unlock and must still be there after the unlock;
    // 1/60 second means 60 frames a second.
    fine->SetActiveMinFrameDuration(1.0 / 60.0);
    fine->UnlockForConfiguration();
    EXPECT_FALSE(fine->IsLockedForConfiguration());
    EXPECT_DOUBLE_EQ(fine->GetActiveMinFrameDuration(), 1.0 / 60.0);
    // The range holds rates, and durations are their reciprocals, so the ends swap: the top rate
    // of 30 gives the shortest duration, 1/30, and the bottom rate of 2 gives the longest, 0.5.
    const FrameRateRange range{2.0, 30.0};
    EXPECT_DOUBLE_EQ(range.MinFrameDuration(), 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(range.MaxFrameDuration(), 0.5);
}

TEST_F(CaptureTest, FramesReachTheDelegateOnTheSerialQueueOrTheMainQueue)
{
    auto camera = AddFakeDevice(Camera("Camera", kPositionBack));
    auto other = AddFakeDevice(Camera("Other", kPositionBack));
    auto serialDelegate = std::make_shared<RecordingDelegate>();
    auto queue = DispatchQueue::CreateSerial("cameraQueue");
    auto serial = StartSession(camera, serialDelegate, queue);
    auto mainDelegate = std::make_shared<RecordingDelegate>();
    auto onMain = StartSession(camera, mainDelegate, DispatchQueue::Main());

    // The result counts the sessions the frame was queued for: both capture this camera, hence 2.
    EXPECT_EQ(SendFakeFrame(*camera, 4, 2, Frame(4, 2, 11)), 2);
    EXPECT_EQ(SendFakeFrame(*other, 4, 2, Frame(4, 2, 12)), 0); // nobody captures it
    // Delivery happens on the queue's own thread, so without this wait the vectors could still be
    // empty when they are checked.
    queue->WaitUntilIdle();
    {
        std::lock_guard<std::mutex> lock(serialDelegate->mutex);
        EXPECT_EQ(serialDelegate->queues, std::vector<std::string>{"cameraQueue"});
        EXPECT_EQ(serialDelegate->onMainThread, std::vector<bool>{false});
        EXPECT_EQ(serialDelegate->firstBytes, std::vector<int>{11});
        EXPECT_EQ(serialDelegate->sizes, (std::vector<std::pair<uint32_t, uint32_t>>{{4, 2}}));
    }
    // The main queue's frame waits for the main thread to drain it.
    EXPECT_TRUE(mainDelegate->queues.empty());
    EXPECT_EQ(DispatchQueue::DrainMainQueue(), 1);
    EXPECT_EQ(mainDelegate->queues, std::vector<std::string>{"main"});
    EXPECT_EQ(mainDelegate->onMainThread, std::vector<bool>{true});

    // A stopped session gets nothing; a frame queued for a delegate that went is dropped.
    serial->StopRunning();
    // Only the main queue's session is still running, so the count falls from 2 to 1.
    EXPECT_EQ(SendFakeFrame(*camera, 4, 2, Frame(4, 2, 13)), 1);
    mainDelegate.reset();
    // The drain still counts the queued block, although the delegate it was meant for is gone and
    // receives nothing.
    EXPECT_EQ(DispatchQueue::DrainMainQueue(), 1);
    queue->WaitUntilIdle();
    std::lock_guard<std::mutex> lock(serialDelegate->mutex);
    // Still the one frame from before the stop; the wait above rules out a second one arriving
    // late.
    EXPECT_EQ(serialDelegate->queues.size(), 1u);
}
