#pragma once
// The stored form of an asset's m_TOS, the names behind the hashes its constant uses: a "map" of "pair"
// {"first" "unsigned int", "second" "string"}, stored as a count, then per entry the key and the string (its
// length, the bytes, padding to 4), keys ascending. Avatars and animator controllers share it.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeBuilder;

using HashNameTable = core::map<uint32_t, core::string>;

void WriteHashNameTable(BinaryWriteTransfer& transfer, const HashNameTable& names);
// Empties the table and reads it; a key listed twice keeps its first name. A count that the bytes left
// cannot hold reads nothing.
void ReadHashNameTable(BinaryReadTransfer& transfer, HashNameTable& names);
void HashNameTableTypeTree(TypeTreeBuilder& transfer, HashNameTable& names, const char* name);
