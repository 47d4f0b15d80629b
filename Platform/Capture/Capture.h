#pragma once
// The camera capture layer: the system's video capture devices (localized name, position, formats with their
// frame-rate ranges, the active frame durations), device inputs, video data outputs that hand BGRA sample
// buffers to a delegate on a dispatch queue, and capture sessions with presets. The devices and their frames
// come from the back end: on this machine the fake one (FakeCapture.h), which a test scripts.
//
// Devices, inputs, outputs and sessions are made and changed on one thread (the main thread); frames reach a
// delegate on its output's queue.

#include "Platform/Capture/DispatchQueue.h"
#include "Platform/Media/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace capture
{
enum DevicePosition : int
{
    kPositionUnspecified = 0,
    kPositionBack = 1,
    kPositionFront = 2,
};

// Session presets.
extern const char* const kPresetLow;       // "AVCaptureSessionPresetLow", 192 x 144
extern const char* const kPresetMedium;    // "AVCaptureSessionPresetMedium", 480 x 360
extern const char* const kPreset640x480;   // "AVCaptureSessionPreset640x480"
extern const char* const kPreset1280x720;  // "AVCaptureSessionPreset1280x720"
extern const char* const kPreset1920x1080; // "AVCaptureSessionPreset1920x1080" (absent on older systems)

// A frame-rate range: rates in frames per second, durations in seconds (1 / max rate, 1 / min rate).
struct FrameRateRange
{
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
    double MinFrameDuration() const { return maxFrameRate > 0.0 ? 1.0 / maxFrameRate : 0.0; }
    double MaxFrameDuration() const { return minFrameRate > 0.0 ? 1.0 / minFrameRate : 0.0; }
};

struct DeviceFormat
{
    std::vector<FrameRateRange> frameRateRanges;
};

class CaptureDevice
{
  public:
    struct Description
    {
        std::string localizedName;
        DevicePosition position = kPositionBack;
        DeviceFormat activeFormat;
        bool takesActiveFrameDuration = true; // systems where the device sets its own frame durations
        bool takesActiveMaxFrameDuration = true;
        bool lockable = true;
        bool givesInput = true;
        std::vector<std::string> acceptedPresets; // empty: all
    };
    explicit CaptureDevice(Description description) : m_Description(std::move(description)) {}

    const std::string& GetLocalizedName() const { return m_Description.localizedName; }
    DevicePosition GetPosition() const { return m_Description.position; }
    const DeviceFormat& GetActiveFormat() const { return m_Description.activeFormat; }
    bool TakesActiveFrameDuration() const { return m_Description.takesActiveFrameDuration; }
    bool TakesActiveMaxFrameDuration() const { return m_Description.takesActiveMaxFrameDuration; }
    bool LockForConfiguration();
    void UnlockForConfiguration() { m_Locked = false; }
    bool IsLockedForConfiguration() const { return m_Locked; }
    void SetActiveMinFrameDuration(double seconds) { m_ActiveMinFrameDuration = seconds; }
    void SetActiveMaxFrameDuration(double seconds) { m_ActiveMaxFrameDuration = seconds; }
    double GetActiveMinFrameDuration() const { return m_ActiveMinFrameDuration; }
    double GetActiveMaxFrameDuration() const { return m_ActiveMaxFrameDuration; }
    bool GivesInput() const { return m_Description.givesInput; }
    bool AcceptsPreset(const std::string& preset) const;

  private:
    Description m_Description;
    bool m_Locked = false;
    double m_ActiveMinFrameDuration = 0.0;
    double m_ActiveMaxFrameDuration = 0.0;
};

// Whether the system offers video capture at all.
bool IsCaptureAvailable();
// The system's video capture devices, in its order.
std::vector<std::shared_ptr<CaptureDevice>> GetVideoDevices();

class DeviceInput
{
  public:
    // An input for the device; null when the device gives none.
    static std::shared_ptr<DeviceInput> Create(const std::shared_ptr<CaptureDevice>& device);
    const std::shared_ptr<CaptureDevice>& GetDevice() const { return m_Device; }

  private:
    explicit DeviceInput(std::shared_ptr<CaptureDevice> device) : m_Device(std::move(device)) {}
    std::shared_ptr<CaptureDevice> m_Device;
};

// One frame: its pixel buffer (BGRA) and its size.
struct SampleBuffer
{
    std::shared_ptr<media::PixelBuffer> imageBuffer;
    uint32_t width = 0;
    uint32_t height = 0;
};

class SampleBufferDelegate
{
  public:
    virtual ~SampleBufferDelegate() = default;
    // On the output's queue.
    virtual void DidOutputSampleBuffer(const SampleBuffer& sample) = 0;
};

class VideoDataOutput
{
  public:
    void SetAlwaysDiscardsLateFrames(bool discard) { m_DiscardsLateFrames = discard; }
    bool AlwaysDiscardsLateFrames() const { return m_DiscardsLateFrames; }
    void SetMinFrameDuration(double seconds) { m_MinFrameDuration = seconds; }
    double GetMinFrameDuration() const { return m_MinFrameDuration; }
    // The pixel format of the frames (media::kPixelFormatBGRA is the only one delivered).
    void SetPixelFormat(uint32_t format) { m_PixelFormat = format; }
    uint32_t GetPixelFormat() const { return m_PixelFormat; }
    // The delegate is held weakly: a frame queued for a delegate that has gone is dropped.
    void SetSampleBufferDelegate(std::weak_ptr<SampleBufferDelegate> delegate, std::shared_ptr<DispatchQueue> queue);
    const std::shared_ptr<DispatchQueue>& GetQueue() const { return m_Queue; }
    // Queues the frame for the delegate (the back end calls this).
    void Deliver(const SampleBuffer& sample);

  private:
    bool m_DiscardsLateFrames = false;
    double m_MinFrameDuration = 0.0;
    uint32_t m_PixelFormat = 0;
    std::mutex m_Mutex; // the delegate and queue against the back end's delivery
    std::weak_ptr<SampleBufferDelegate> m_Delegate;
    std::shared_ptr<DispatchQueue> m_Queue;
};

class CaptureSession
{
  public:
    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    void AddInput(std::shared_ptr<DeviceInput> input);
    void AddOutput(std::shared_ptr<VideoDataOutput> output);
    void RemoveInput(const std::shared_ptr<DeviceInput>& input);
    void RemoveOutput(const std::shared_ptr<VideoDataOutput>& output);
    // A known preset the input's device accepts (every known preset without an input).
    bool CanSetSessionPreset(const std::string& preset) const;
    void SetSessionPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& GetSessionPreset() const { return m_Preset; }
    void StartRunning();
    void StopRunning();
    bool IsRunning() const;

    // The back end: queues the frame to the outputs of a running session whose input is the device (true then).
    bool DeliverFrom(const CaptureDevice& device, const SampleBuffer& sample);

  private:
    mutable std::mutex m_Mutex; // the lists and the running flag against the back end's delivery
    std::vector<std::shared_ptr<DeviceInput>> m_Inputs;
    std::vector<std::shared_ptr<VideoDataOutput>> m_Outputs;
    std::string m_Preset = "AVCaptureSessionPresetHigh";
    bool m_Running = false;
};
} // namespace capture
