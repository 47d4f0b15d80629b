/*
 * Runs a script behaviour's filter method inside the kit's mixer, through a DSP unit owned by this
 * object. The constructor gathers all that the mixer thread will read and creates the unit last;
 * the unit carries a pointer back to the filter. ReadCallback follows that pointer, copies the
 * block into a script array, invokes the method and copies the result out. A new unit is bypassed
 * until the component is enabled, and releasing it first stops the source that plays through it.
 */
#include "Runtime/Mono/AudioCustomFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <algorithm>
#include <cstring>

using namespace audiokit;

AudioCustomFilter::AudioCustomFilter(MonoBehaviour& behaviour)
    : m_Domain(GetCurrentScriptingDomain()), m_Behaviour(&behaviour)
{
    // Fixed before the unit exists: the mixer thread reads these without a lock.
    m_ScriptObject = behaviour.GetInstance();
    // May be null; ReadCallback tests it before each call.
    m_Method = behaviour.GetMethod(kSlotAudioFilterRead);
    m_InstanceID = behaviour.GetInstanceID();
    if (AudioManager* manager = GetAudioManagerPtr())
        m_Buffers = manager->GetScriptFilterBuffers();
    // Must stay last: once the unit exists, the mixer can call back into this object.
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
}

void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->GetSystem() || m_DSP)
        return;
    DSPDescription description;
    std::strncpy(description.name, "script filter", sizeof(description.name) - 1);
    description.read = &AudioCustomFilter::ReadCallback;
    // The unit keeps this raw address, so the filter must stay where it is until the unit is
    // released.
    description.userData = this;
    AudioKit& kit = GetAudioKit();
    const int code = kit.SystemCreateDSP(manager->GetSystem(), &description, &m_DSP);
    if (code != kResultOK)
    {
        ErrorString(ResultString(code));
        // An empty handle marks the unit as missing, which lets GetOrCreateDSP try again.
        m_DSP = DSPHandle{};
        return;
    }
    // The component's enable turns the bypass off.
    kit.DSPSetBypass(m_DSP, true);
}

DSPHandle AudioCustomFilter::GetOrCreateDSP()
{
    void* userData = nullptr;
    // Asking for the user data serves as a validity test: a handle the kit rejects is dropped, and
    // a new unit is made below.
    if (m_DSP && GetAudioKit().DSPGetUserData(m_DSP, &userData) != kResultOK)
        m_DSP = DSPHandle{};
    if (!m_DSP)
    {
        // Fetched again before creation, because the manager may have been absent when the
        // constructor ran.
        if (AudioManager* manager = GetAudioManagerPtr())
            m_Buffers = manager->GetScriptFilterBuffers();
        CreateDSP();
        // CreateDSP leaves the unit bypassed, so a component that is already enabled needs the
        // bypass lifted here.
        if (m_DSP && m_Enabled.load(std::memory_order_acquire))
            GetAudioKit().DSPSetBypass(m_DSP, false);
    }
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (AudioSource* source = m_PlayingSource)
        source->Stop(true); // clears the link
    m_PlayingSource = nullptr;
    if (!m_DSP)
        return;
    // The kit lock the release takes waits for a read callback in progress.
    const int code = GetAudioKit().DSPRelease(m_DSP);
    // An invalid handle means the unit is already gone, which counts as released and is not
    // reported.
    if (code != kResultOK && code != kResultInvalidHandle)
        ErrorString(ResultString(code));
    m_DSP = DSPHandle{};
}

int AudioCustomFilter::ReadCallback(DSPHandle dsp, float* in, float* out, unsigned int length, int inChannels,
                                    int outChannels)
{
    void* userData = nullptr;
    if (GetAudioKit().DSPGetUserData(dsp, &userData) != kResultOK || userData == nullptr)
        return kResultOK;
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    if (!filter->m_Enabled.load(std::memory_order_acquire) || in == nullptr || out == nullptr || inChannels <= 0 ||
        outChannels <= 0)
        return kResultOK;
    // Raised while the thread attachment and the script call last; the inner scope ends the
    // attachment before the flag drops.
    filter->m_Busy.store(true, std::memory_order_release);
    {
        KitThreadScriptAttachment attachment(filter->m_Domain);
        // Counts floats, not frames: 1024 frames of 2 channels give 2048. The 64-bit product
        // cannot overflow.
        const uint64_t count = static_cast<uint64_t>(length) * static_cast<uint64_t>(inChannels);
        // A block larger than the filter array is passed on untouched.
        ScriptingArrayPtr array = attachment.IsUsable() && filter->m_Buffers != nullptr &&
                                          count <= static_cast<uint64_t>(filter->m_Buffers->filterCapacity)
                                      ? filter->m_Buffers->GetFilterArray(static_cast<int>(count))
                                      : nullptr;
        if (array != nullptr && filter->m_ScriptObject != nullptr && filter->m_Method != nullptr)
        {
            auto* samples = static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float)));
            std::memcpy(samples, in, static_cast<size_t>(count) * sizeof(float));
            ScriptingInvocation invocation(filter->m_Method);
            invocation.object = filter->m_ScriptObject;
            invocation.logContext = filter->m_InstanceID;
            invocation.AddArray(array);
            invocation.AddInt(inChannels);
            ScriptingExceptionPtr exception = nullptr;
            invocation.Invoke(&exception);
            // After an exception the script's samples are discarded and the output is not written.
            if (exception == nullptr)
            {
                // The channels both sides have, frame by frame.
                const int channels = std::min(inChannels, outChannels);
                // With 2 channels in and 6 out, frame 10 copies samples[20] and [21] to out[60]
                // and [61]; out[62] to [65] are left as they were.
                for (unsigned int frame = 0; frame < length; ++frame)
                    for (int c = 0; c < channels; ++c)
                        out[static_cast<size_t>(frame) * outChannels + c] =
                            samples[static_cast<size_t>(frame) * inChannels + c];
            }
        }
    }
    filter->m_Busy.store(false, std::memory_order_release);
    return kResultOK;
}
