// The Animator's recorder and playback: the delta time of a frame, the capture after the second pass, and
// seeking to a recorded time. Nothing in the program switches it on (mode 0, speed 1); tests do.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Animation/Velarin/StateBlob.h"

void Animator::SetFrameDeltaTime(float dt)
{
    velarin::AvatarFrameInput* input = m_Set.frameInput;
    if (input == nullptr)
        return;
    if (m_RecorderMode == kRecorderCapture && m_Speed < 0.0f)
        SeekRecordedTime(m_Recorder.CursorFrameTime() + m_Speed * dt);
    else
        input->m_DeltaTime = m_Speed * dt;
    if (IsPlayingBackRecording())
    {
        input->m_DeltaTime = m_PendingReplayDelta;
        m_PendingReplayDelta = 0.0f;
    }
}

void Animator::RecordAfterFrame(float dt)
{
    if (m_RecorderMode == kRecorderCapture && m_Speed >= 0.0f && m_Set.runtimeState != nullptr)
        m_Recorder.RecordFrame(m_Speed * dt, *m_Set.runtimeState);
}

void Animator::PackRuntimeState()
{
    using namespace velarin;
    AvatarRuntimeState* separate = m_Set.runtimeState;
    if (separate == nullptr || m_Set.stateBlobSize != 0)
        return;
    dynamic_array<uint8_t> blob(kMemDynamicArray);
    WriteStateBlob(*separate, blob);
    void* block = CopyStateBlob(blob, m_Allocator);
    if (block == nullptr)
        return;
    m_Set.stateBlobSize = static_cast<int32_t>(blob.size());
    m_Set.runtimeState = static_cast<AvatarRuntimeState*>(block);
    DestroyControllerRuntimeState(separate->m_ControllerMemory.Get(), m_Allocator);
    DestroyAvatarRuntimeState(separate, m_Allocator);
}

void Animator::SeekRecordedTime(float time)
{
    using namespace velarin;
    float foundTime = 0.0f;
    const void* recorded = m_Recorder.FindFrame(time, foundTime);
    if (recorded == nullptr || m_Set.runtimeState == nullptr)
    {
        m_PendingReplayDelta = 0.0f;
        return;
    }
    PackRuntimeState();
    if (m_Set.stateBlobSize == 0)
    {
        m_PendingReplayDelta = 0.0f;
        return;
    }
    dynamic_array<uint8_t> blob(kMemDynamicArray);
    WriteStateBlob(*static_cast<const AvatarRuntimeState*>(recorded), blob);
    const auto size = static_cast<uint32_t>(blob.size());
    // Into the current block when the recorded state fits there, else into a block of its own size.
    memory::InPlaceAllocator inPlace(m_Set.runtimeState, static_cast<uint32_t>(m_Set.stateBlobSize));
    void* block = CopyStateBlob(blob, inPlace);
    m_Set.stateBlobSize = static_cast<int32_t>(size);
    if (block == nullptr)
    {
        m_Allocator.Deallocate(m_Set.runtimeState);
        block = CopyStateBlob(blob, m_Allocator);
    }
    m_Set.runtimeState = static_cast<AvatarRuntimeState*>(block);
    if (block == nullptr)
    {
        // Nothing left to evaluate from: the set is unbound and the next pass binds it again.
        m_Set.stateBlobSize = 0;
        m_PendingReplayDelta = 0.0f;
        return;
    }
    m_PendingReplayDelta = time - foundTime;
}
