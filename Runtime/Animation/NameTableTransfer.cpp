/*
 * Writes, reads and describes one stored layout: a count, then a key and a string for each entry.
 * The three functions must stay in step, since a change to one alone would break stored data.
 */
#include "Runtime/Animation/NameTableTransfer.h"

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <utility>

namespace
{
// The fewest bytes one entry takes: its key and its string's length.
constexpr size_t kNameEntryMinimumSize = 8;
} // namespace

void WriteHashNameTable(BinaryWriteTransfer& transfer, const HashNameTable& names)
{
    uint32_t count = static_cast<uint32_t>(names.size());
    transfer.TransferBasicData(count);
    for (const auto& [key, name] : names)
    {
        // The table is const, so the transfer gets copies.
        uint32_t stored = key;
        core::string text = name;
        transfer.TransferBasicData(stored);
        transfer.Transfer(text, "second");
    }
}

void ReadHashNameTable(BinaryReadTransfer& transfer, HashNameTable& names)
{
    names.clear();
    uint32_t count = 0;
    // With 20 bytes left, a count of 3 needs at least 24 and is refused, leaving the table empty.
    if (!transfer.ReadAndCheckCount(count, kNameEntryMinimumSize))
        return;
    // Long strings can still use up the data after the count has passed.
    for (uint32_t i = 0; i < count && !transfer.GetCachedReader().IsOutOfRange(); ++i)
    {
        uint32_t key = 0;
        core::string name;
        transfer.TransferBasicData(key);
        transfer.Transfer(name, "second");
        names.emplace(key, std::move(name));
    }
}

void HashNameTableTypeTree(TypeTreeBuilder& transfer, HashNameTable& names, const char* name)
{
    transfer.BeginField(name, "map", &names, 0);
    // Only the layout matters, so placeholders stand in for entries.
    int32_t size = 0;
    transfer.BeginArray("Array", "Array", &size, 0);
    transfer.BeginField("data", "pair", nullptr, 0);
    uint32_t first = 0;
    core::string second;
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
    transfer.EndField();
    transfer.EndArray();
    transfer.EndField();
}
