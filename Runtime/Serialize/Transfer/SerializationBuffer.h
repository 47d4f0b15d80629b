#pragma once
// The growable byte array that memory streams read from and write into (object-data copies, cloning, the
// blob writer's output). Allocated under the label of growable arrays.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstdint>

using SerializationBuffer = core::vector<uint8_t, kMemDynamicArray>;
