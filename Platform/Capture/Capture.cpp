/*
 * An in-memory camera back end: frames are handed in by the caller and routed to delegates through
 * capture sessions. SendFakeFrame offers a frame to the registered sessions; a running session
 * with an input on that device passes it to its outputs, and an output posts it to its delegate's
 * queue. Devices, availability and the list of live sessions sit in one process-wide state under
 * its own mutex, while a session or output guards its own members. Where locks nest, the state's
 * mutex is taken before a session's, and that order must hold.
 */
#include "Platform/Capture/Capture.h"

#include "Platform/Capture/FakeCapture.h"

#include <algorithm>
#include <cstring>

namespace capture
{
const char* const kPresetLow = "AVCaptureSessionPresetLow";
const char* const kPresetMedium = "AVCaptureSessionPresetMedium";
const char* const kPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const kPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const kPreset1920x1080 = "AVCaptureSessionPreset1920x1080";

namespace
{
struct FakeCaptureState
{
    std::mutex mutex;
    bool available = true;
    bool has1920x1080 = true;
    std::vector<std::shared_ptr<CaptureDevice>> devices;
    // Not owned: a session adds itself when constructed and takes itself out when destroyed.
    std::vector<CaptureSession*> sessions;
};

// Built on first use, so it is ready even for a session created during static initialisation.
FakeCaptureState& Fake()
{
    static FakeCaptureState state;
    return state;
}

// Takes the fake state's mutex when asked about 1920x1080, so it must not be called with that
// non-recursive mutex held.
bool IsKnownPreset(const std::string& preset)
{
    for (const char* known : {kPresetLow, kPresetMedium, kPreset640x480, kPreset1280x720})
        if (preset == known)
            return true;
    return preset == kPreset1920x1080 && FakeHasPreset1920x1080();
}
} // namespace

// Not exclusive: a lockable device grants this again even if it is already locked.
bool CaptureDevice::LockForConfiguration()
{
    if (!m_Description.lockable)
        return false;
    m_Locked = true;
    return true;
}

bool CaptureDevice::AcceptsPreset(const std::string& preset) const
{
    const auto& accepted = m_Description.acceptedPresets;
    // An empty list accepts every preset; a list holding just the 640x480 preset refuses 1280x720.
    return accepted.empty() || std::find(accepted.begin(), accepted.end(), preset) != accepted.end();
}

bool IsCaptureAvailable()
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    return fake.available;
}

std::vector<std::shared_ptr<CaptureDevice>> GetVideoDevices()
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    // While capture is unavailable the devices stay registered, and they show up again once it is
    // switched back on.
    return fake.available ? fake.devices : std::vector<std::shared_ptr<CaptureDevice>>{};
}

std::shared_ptr<DeviceInput> DeviceInput::Create(const std::shared_ptr<CaptureDevice>& device)
{
    if (device == nullptr || !device->GivesInput())
        return nullptr;
    return std::shared_ptr<DeviceInput>(new DeviceInput(device));
}

void VideoDataOutput::SetSampleBufferDelegate(std::weak_ptr<SampleBufferDelegate> delegate,
                                              std::shared_ptr<DispatchQueue> queue)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate = std::move(delegate);
    m_Queue = std::move(queue);
}

// Copies the delegate and queue under the lock, then posts without it, so the queue never runs
// into a held output mutex. Without a queue or a living delegate the frame is dropped.
void VideoDataOutput::Deliver(const SampleBuffer& sample)
{
    std::weak_ptr<SampleBufferDelegate> delegate;
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        delegate = m_Delegate;
        queue = m_Queue;
    }
    if (queue == nullptr || delegate.expired())
        return;
    queue->Async(
        [delegate, sample]
        {
            // The block holds the delegate weakly, so a waiting frame does not keep it alive; one
            // destroyed before the block runs is skipped.
            if (std::shared_ptr<SampleBufferDelegate> receiver = delegate.lock())
                receiver->DidOutputSampleBuffer(sample);
        });
}

CaptureSession::CaptureSession()
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.sessions.push_back(this);
}

// Waits for the state's mutex, so a frame being sent finishes before the session's members go.
CaptureSession::~CaptureSession()
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.sessions.erase(std::remove(fake.sessions.begin(), fake.sessions.end(), this), fake.sessions.end());
}

void CaptureSession::AddInput(std::shared_ptr<DeviceInput> input)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (input != nullptr)
        m_Inputs.push_back(std::move(input));
}

void CaptureSession::AddOutput(std::shared_ptr<VideoDataOutput> output)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (output != nullptr)
        m_Outputs.push_back(std::move(output));
}

void CaptureSession::RemoveInput(const std::shared_ptr<DeviceInput>& input)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Drops every entry for this input, so one added twice goes in a single call; an unknown input
    // changes nothing.
    m_Inputs.erase(std::remove(m_Inputs.begin(), m_Inputs.end(), input), m_Inputs.end());
}

void CaptureSession::RemoveOutput(const std::shared_ptr<VideoDataOutput>& output)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Outputs.erase(std::remove(m_Outputs.begin(), m_Outputs.end(), output), m_Outputs.end());
}

// With no inputs, any known preset is accepted; otherwise every input's device must accept it.
bool CaptureSession::CanSetSessionPreset(const std::string& preset) const
{
    // Done before locking the session: this check may take the state's mutex, which SendFakeFrame
    // holds while it locks sessions, so the reverse order could deadlock.
    if (!IsKnownPreset(preset))
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& input : m_Inputs)
        if (!input->GetDevice()->AcceptsPreset(preset))
            return false;
    return true;
}

void CaptureSession::StartRunning()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = true;
}

void CaptureSession::StopRunning()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = false;
}

bool CaptureSession::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Running;
}

// True means the session was running with an input on this device, even if it has no outputs or
// their delegates are gone.
bool CaptureSession::DeliverFrom(const CaptureDevice& device, const SampleBuffer& sample)
{
    std::vector<std::shared_ptr<VideoDataOutput>> outputs;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Running)
            return false;
        // Devices match by address, so a second device with an equal description does not count.
        const bool captures = std::any_of(m_Inputs.begin(), m_Inputs.end(),
                                          [&](const auto& input) { return input->GetDevice().get() == &device; });
        if (!captures)
            return false;
        // The copy keeps the outputs alive and lets them deliver after the session's lock is
        // released.
        outputs = m_Outputs;
    }
    for (const auto& output : outputs)
        output->Deliver(sample);
    return true;
}

// --- The fake back end ------------------------------------------------------------------------------------------

void ResetFakeCapture()
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.available = true;
    fake.has1920x1080 = true;
    // Sessions stay listed, since they belong to their creators and unregister themselves.
    fake.devices.clear();
}

void SetFakeCaptureAvailable(bool available)
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.available = available;
}

std::shared_ptr<CaptureDevice> AddFakeDevice(CaptureDevice::Description description)
{
    auto device = std::make_shared<CaptureDevice>(std::move(description));
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.devices.push_back(device);
    return device;
}

void SetFakeHasPreset1920x1080(bool present)
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.has1920x1080 = present;
}

bool FakeHasPreset1920x1080()
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    return fake.has1920x1080;
}

// Returns how many sessions took the frame, not how many delegates: with two running sessions on
// the device and one stopped, the result is 2.
int SendFakeFrame(const CaptureDevice& device, uint32_t width, uint32_t height, std::vector<uint8_t> bgra)
{
    SampleBuffer sample;
    sample.imageBuffer = media::PixelBuffer::WithBytes(width, height, std::move(bgra));
    sample.width = width;
    sample.height = height;
    // Under the list's lock, so no session goes while it is handed the frame.
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    int reached = 0;
    for (CaptureSession* session : fake.sessions)
        reached += session->DeliverFrom(device, sample) ? 1 : 0;
    return reached;
}

size_t GetFakeSessionCount()
{
    FakeCaptureState& fake = Fake();
    std::lock_guard<std::mutex> lock(fake.mutex);
    return fake.sessions.size();
}
} // namespace capture
