#pragma once
// The class flag of a class marked serializable (the type attribute bit 0x2000 that the script host carries
// in its class flags): the engine stores the fields of such classes inline where a behaviour holds them.

#include <cstdint>

inline constexpr uint32_t kSerializableClassFlag = 0x2000;
