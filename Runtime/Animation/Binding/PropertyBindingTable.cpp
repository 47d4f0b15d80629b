/*
 * Flattens an object's type tree into hash-keyed records and answers curve bindings from them.
 * Building walks the tree depth first, carrying a running CRC down each branch, then sorts the
 * surviving records and copies them behind a header in a single block. Binding later searches that
 * block and adds the record's offset to a base pointer. The base must therefore be the same kind
 * of start address the offsets were measured from: the object for a native table, the script
 * instance for a script table.
 */
#include "Runtime/Animation/Binding/PropertyBindingTable.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <algorithm>
#include <cstring>

namespace
{
using RecordList = core::vector<PropertyBindingRecord, kMemTempAlloc>;

// The running (not yet complemented) CRC state of the root: a parent in this state adds no ".".
constexpr uint32_t kRootHashState = 0xFFFFFFFFu;

struct CollectContext
{
    const uint8_t* instanceStart = nullptr; // script tables only
    size_t instanceSize = 0;
    RecordList* records = nullptr;
};

// Answers -1 for a field with no place that a curve could write to; the collector tests for
// exactly that value.
int32_t FieldOffset(const TypeTree& node, const CollectContext& context)
{
    if (context.instanceStart == nullptr)
        return node.m_ByteOffset;
    // Unsigned, so an address below the instance wraps to a huge offset and fails the size test too.
    const uintptr_t offset =
        reinterpret_cast<uintptr_t>(node.m_DirectPtr) - reinterpret_cast<uintptr_t>(context.instanceStart);
    if (node.m_DirectPtr == nullptr || offset >= context.instanceSize)
        return -1;
    return static_cast<int32_t>(offset);
}

// The state is passed by value, so siblings start from the same parent hash. For "m_Color.r" the
// first level hashes "m_Color" without a dot, and the next continues that state with "." and then
// "r".
void CollectAnimatableFields(const TypeTree& node, uint32_t parentState, const CollectContext& context)
{
    uint32_t state = parentState;
    if (parentState != kRootHashState)
        state = CRC32Update(state, ".", 1);
    state = CRC32Update(state, node.m_Name.data(), node.m_Name.size());

    const int32_t offset = FieldOffset(node, context);
    if (offset != -1 && (node.m_MetaFlag & kNotAnimatableMetaFlag) == 0)
    {
        const char* type = node.m_Type.c_str();
        int32_t bindType = kUnbound;
        if (std::strcmp(type, "float") == 0)
            bindType = kBindFloat;
        else if (std::strcmp(type, "bool") == 0)
            bindType = kBindFloatToBool;
        else if (std::strcmp(type, "UInt8") == 0 && (node.m_MetaFlag & kTreatIntegerAsBooleanMetaFlag) != 0)
            bindType = kBindFloatToBool;
        // CRC32End finishes a copy for the record; the running state stays open because the
        // children still have to extend it.
        if (bindType != kUnbound)
            context.records->push_back(PropertyBindingRecord{CRC32End(state), offset, bindType});
    }
    // Children are visited even when this node gave no record: a colour is no "float" itself, but
    // its "r" is.
    for (const TypeTree* child : node.m_Children)
        CollectAnimatableFields(*child, state, context);
}
} // namespace

PropertyBindingTable* BuildPropertyBindingTable(Object& object, ScriptingObjectPtr scriptInstance,
                                                ScriptingClassPtr scriptClass, int classID)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);

    RecordList records;
    CollectContext context;
    context.records = &records;
    if (scriptInstance != nullptr && scriptClass != nullptr)
    {
        context.instanceStart = reinterpret_cast<const uint8_t*>(scriptInstance);
        context.instanceSize = scriptClass->instanceSize;
    }
    // The root node is the object itself: its name is never part of a path.
    for (const TypeTree* field : tree.m_Children)
        CollectAnimatableFields(*field, kRootHashState, context);
    // Stability keeps fields with equal hashes in tree order, so a lookup finds the one met first.
    std::stable_sort(records.begin(), records.end(),
                     [](const PropertyBindingRecord& a, const PropertyBindingRecord& b)
                     { return a.attributeHash < b.attributeHash; });

    // With 8-byte pointers the header takes 24 bytes and a record 12, so three records need 24 +
    // 36 = 60 bytes.
    const size_t bytes = sizeof(PropertyBindingTable) + records.size() * sizeof(PropertyBindingRecord);
    // The block is raw memory and no constructor runs, so every header field has to be assigned
    // below.
    auto* table = static_cast<PropertyBindingTable*>(ZORVA_MALLOC_ALIGNED(kMemAnimation, bytes, 16));
    table->scriptClass = scriptClass;
    table->classID = static_cast<uint32_t>(classID);
    table->recordCount = static_cast<uint32_t>(records.size());
    table->records = records.empty() ? nullptr : reinterpret_cast<PropertyBindingRecord*>(table + 1);
    if (!records.empty())
        std::memcpy(table->records, records.data(), records.size() * sizeof(PropertyBindingRecord));
    return table;
}

// The records lie in the same block, so this one free releases them too.
void FreePropertyBindingTable(PropertyBindingTable* table)
{
    if (table != nullptr)
        ZORVA_FREE(kMemAnimation, table);
}

const PropertyBindingRecord* FindPropertyBinding(const PropertyBindingTable& table, uint32_t attributeHash)
{
    const PropertyBindingRecord* begin = table.records;
    const PropertyBindingRecord* end = begin + table.recordCount;
    const PropertyBindingRecord* found = std::lower_bound(begin, end, attributeHash,
                                                          [](const PropertyBindingRecord& record, uint32_t hash)
                                                          { return record.attributeHash < hash; });
    return found != end && found->attributeHash == attributeHash ? found : nullptr;
}

int LookupPropertyBinding(const PropertyBindingTable& table, const GenericBinding& binding, Object& targetObject,
                          void* base, BoundCurve& out)
{
    // A failed lookup changes only bindType; the target fields of the output keep their old
    // values.
    const PropertyBindingRecord* record =
        table.recordCount != 0 ? FindPropertyBinding(table, binding.attribute) : nullptr;
    if (record == nullptr)
    {
        out.bindType = kUnbound;
        return kBindResultUnbound;
    }
    out.targetObject = &targetObject;
    out.targetPtr = static_cast<uint8_t*>(base) + record->byteOffset;
    out.bindType = record->bindType;
    return record->bindType == kBindFloatToBool ? kBindResultBoolean : kBindResultFloat;
}
