#pragma once
// The type tree of a live object, built from its type-tree transfer operation.

#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <cstdint>

class Object;

// Resets tree, sets up a builder over the object's bytes (its class's registered byte size) and calls the
// object's type-tree transfer, which opens the root "Base" of type its class name.
void GenerateTypeTree(Object& object, TypeTree& tree, int32_t flags);
