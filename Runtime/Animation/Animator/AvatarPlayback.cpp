/*
 * Records runtime states as timed blobs and finds them again by time. The cursor ties the two
 * together: a new frame's time counts on from the cursor's frame, and a search moves the cursor,
 * so recording after a seek continues from the frame found. A capacity must be set before the
 * first recording.
 */
#include "Runtime/Animation/Animator/AvatarPlayback.h"

#include "Runtime/Animation/Velarin/StateBlob.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstring>

AvatarPlayback::~AvatarPlayback()
{
    // The frames hold raw pointers, so their blobs must be freed while the allocator member still
    // exists.
    Clear();
}

void AvatarPlayback::Clear()
{
    for (RecordedFrame& frame : m_Frames)
        m_Allocator.Deallocate(frame.stateBlob);
    m_Frames.clear();
    m_Capacity = -1;
    m_First = -1;
    m_Last = -1;
    m_Cursor = -1;
}

void AvatarPlayback::SetCapacity(int32_t capacity)
{
    Clear();
    m_Capacity = capacity;
    if (capacity > 0)
        m_Frames.resize(static_cast<size_t>(capacity));
}

void* CopyStateBlob(const dynamic_array<uint8_t>& blob, velarin::memory::Allocator& allocator)
{
    void* block = allocator.Allocate(static_cast<uint32_t>(blob.size()), 16);
    if (block != nullptr)
        std::memcpy(block, blob.data(), blob.size());
    return block;
}

void AvatarPlayback::RecordFrame(float delta, const velarin::AvatarRuntimeState& state)
{
    if (m_Capacity == -1)
    {
        ReportMessage("Could not record Animator. Frame allocation has failed.", 0, "", __LINE__, kModeWarning);
        return;
    }
    RecordedFrame frame;
    // For example, deltas of 0.5 and 0.25 after the first frame give the times 0, 0.5 and 0.75.
    // The first frame's own delta is ignored.
    frame.time = m_First == -1 ? 0.0f : m_Frames[static_cast<size_t>(m_Cursor)].time + delta;
    {
        dynamic_array<uint8_t> blob(kMemDynamicArray);
        velarin::WriteStateBlob(state, blob);
        frame.stateBlob = CopyStateBlob(blob, m_Allocator);
    }
    if (m_Capacity < 1)
    {
        // Unbounded: always appended, and the new frame is the cursor and the newest also after a seek.
        m_Cursor = static_cast<int32_t>(m_Frames.size());
        if (m_First == -1)
            m_First = 0;
        m_Last = m_Cursor;
        m_Frames.push_back(frame);
        return;
    }
    // With three slots the first frame moves the cursor from -1 to 0. The fourth wraps to slot 0,
    // which is the oldest, so the oldest index moves on to 1.
    m_Cursor = Next(m_Cursor);
    if (m_Cursor == m_First || m_First == -1)
        m_First = Next(m_First);
    m_Last = m_Cursor;
    RecordedFrame& slot = m_Frames[static_cast<size_t>(m_Cursor)];
    m_Allocator.Deallocate(slot.stateBlob);
    slot = frame;
}

const void* AvatarPlayback::FindFrame(float time, float& foundTime)
{
    if (m_First == -1 || m_Frames.empty())
        return nullptr;
    int32_t result = m_Last;
    // In a full ring this equals the oldest index. The loop therefore compares only after
    // advancing, or it would stop before its first frame.
    const int32_t end = Next(m_Last);
    int32_t previous = m_First;
    for (int32_t i = m_First;;)
    {
        if (m_Frames[static_cast<size_t>(i)].time > time)
        {
            // With times 0, 0.5 and 0.75, a search for 0.6 stops at the third frame and takes the
            // second.
            result = previous;
            break;
        }
        previous = i;
        i = Next(i);
        if (i == end)
            break;
    }
    m_Cursor = result;
    foundTime = m_Frames[static_cast<size_t>(result)].time;
    return m_Frames[static_cast<size_t>(result)].stateBlob;
}

float AvatarPlayback::CursorFrameTime() const
{
    return m_Cursor == -1 ? -1.0f : m_Frames[static_cast<size_t>(m_Cursor)].time;
}

float AvatarPlayback::NewestFrameTime() const
{
    return m_Cursor == -1 || m_Last == -1 ? -1.0f : m_Frames[static_cast<size_t>(m_Last)].time;
}
