#pragma once
// AvatarPlayback: an Animator's recorder. It keeps recorded frames, each a time and a state blob (a copy of
// the Animator's runtime state after that frame, velarin/StateBlob.h), in a list or a ring, and finds the
// frame of a time for playback. The Animator drives it (Animator.h, recorder and playback).
//
// Capacity: -1 until set up (every capture then warns and records nothing); 0 or below: unbounded, every
// frame is appended; N > 0: a ring of N slots made when it is set up, each new frame overwriting the
// oldest once N are held. Indices first (oldest), last (newest) and cursor (current) are -1 while nothing
// was recorded. Main thread only.

#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstdint>

struct RecordedFrame
{
    void* stateBlob = nullptr; // null when its allocation failed
    float time = 0.0f;         // seconds of recorded time
};

class AvatarPlayback
{
  public:
    explicit AvatarPlayback(MemLabelIdentifier label) : m_Allocator(label) {}
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Frees every frame's state blob and empties the list; the indices and the capacity go back to their
    // first values, so the recorder is unusable until it is set up again and a search finds nothing.
    void Clear();
    // Clears, then takes the capacity; a ring (capacity above 0) gets its slots, all without blob.
    void SetCapacity(int32_t capacity);
    // Records the state as a new frame d seconds after the current one (time 0 for the first).
    void RecordFrame(float delta, const velarin::AvatarRuntimeState& state);
    // The state blob of the last frame, walking from the oldest, whose time is at most time (the oldest when
    // it is already later, the newest when none is later); moves the cursor there and sets foundTime. Null
    // with nothing recorded (foundTime and the cursor then unchanged).
    const void* FindFrame(float time, float& foundTime);
    // The time of the frame at the cursor, and of the newest frame; -1 while the cursor is -1.
    float CursorFrameTime() const;
    float NewestFrameTime() const;

    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetFirst() const { return m_First; }
    int32_t GetLast() const { return m_Last; }
    int32_t GetCursor() const { return m_Cursor; }
    const core::vector<RecordedFrame>& GetFrames() const { return m_Frames; }
    velarin::memory::Allocator& GetAllocator() { return m_Allocator; }

  private:
    int32_t Next(int32_t index) const { return m_Capacity > 0 ? (index + 1) % m_Capacity : index + 1; }

    core::vector<RecordedFrame> m_Frames;
    int32_t m_Capacity = -1;
    int32_t m_First = -1;
    int32_t m_Last = -1;
    int32_t m_Cursor = -1;
    velarin::memory::VelarinAllocator m_Allocator;
};

// A copy of a state blob in a block of the allocator, 16-aligned; null when the allocation failed.
void* CopyStateBlob(const dynamic_array<uint8_t>& blob, velarin::memory::Allocator& allocator);
