#pragma once
// State blobs: one contiguous copy of an Animator's persistent evaluation state (the avatar runtime state
// and every record reachable from it: the controller's run-time state with its state machine run states,
// transition snapshots, layer weights and parameter values), laid out in the records' own in-memory forms so
// that the copy is itself a valid runtime state wherever it is copied.
//
// The writer goes depth first: each record or array becomes one block at the blob's end rounded up to its
// alignment (16 for the avatar runtime state, motion frames, human poses and float4 arrays, 1 for byte arrays,
// else the record's own, at least 4), zero-filled to the record's full size before its fields are copied.
// Right after an offset pointer that is not null the pointee's block is appended and written completely
// before the next field of the parent. An offset pointer holds its pointee's distance from the pointer (a
// relative offset: the bytes stay valid when moved) and a zero cache slot; a null pointer or an empty array
// is offset 0 and gets no block. Every pointee is copied, also when two pointers reach the same data. The
// frame input, frame result and scratch records are not part of it.

#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

namespace velarin
{
// The blob of state into out (which is resized to the blob's size; its data must be 16-aligned to be used as
// a state in place).
void WriteStateBlob(const AvatarRuntimeState& state, dynamic_array<uint8_t>& out);
} // namespace velarin
