/*
 * Routes material queries and property block operations through one replaceable object and
 * supplies the built-in one used when none is installed. The built-in object knows no material
 * properties and answers such queries with false or zeros, but its property blocks really store
 * values. A block comes from CreatePropertyBlock and must go back through FreePropertyBlock,
 * because its memory and its construction are handled separately.
 */
#include "Runtime/Camera/RendererMaterialAccessStandIn.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

#include <new>

// The default block: one record of four floats per (name, kind), in the order values were first set.
struct RendererPropertyBlock
{
    enum Kind : int
    {
        kVector = 0,
        kColor = 1,
        kFloat = 2,
    };
    struct Record
    {
        int nameIndex;
        int kind;
    };
    // Record i owns values[i * 4] to values[i * 4 + 3], so both arrays must grow together. Record
    // 2 owns values 8 to 11.
    core::vector<Record, kMemDynamicArray> records;
    core::vector<float, kMemDynamicArray> values; // four per record

    // Name and kind must both match, so one name can hold a vector, a colour and a float side by
    // side. The pointer is valid only until a record is added, which may move the storage.
    float* Find(int nameIndex, int kind)
    {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].nameIndex == nameIndex && records[i].kind == kind)
                return &values[i * 4];
        return nullptr;
    }
    const float* Find(int nameIndex, int kind) const
    {
        return const_cast<RendererPropertyBlock*>(this)->Find(nameIndex, kind);
    }
    float* FindOrAdd(int nameIndex, int kind)
    {
        if (float* found = Find(nameIndex, kind))
            return found;
        records.push_back(Record{nameIndex, kind});
        // New components start at zero. Adding the third record grows values from 8 to 12 and
        // answers the address of values[8].
        values.resize(values.size() + 4, 0.0f);
        return &values[values.size() - 4];
    }
};

namespace
{
const SeamDeclaration kMaterialAccessSeam("RendererMaterialAccessStandIn", "Camera");

RendererMaterialAccessStandIn g_DefaultMaterialAccess;
// Null selects the built-in object.
RendererMaterialAccessStandIn* g_MaterialAccess = nullptr;

bool InRange(int component)
{
    return component >= 0 && component < 4;
}
} // namespace

bool RendererMaterialAccessStandIn::HasProperty(int, int)
{
    return false;
}

ColorRGBAf RendererMaterialAccessStandIn::GetColor(int, int)
{
    return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

float RendererMaterialAccessStandIn::GetFloat(int, int)
{
    return 0.0f;
}

int RendererMaterialAccessStandIn::GetInstantiatedMaterial(int materialID, Renderer&, bool)
{
    // Answers the given ID itself, so no separate instance is made.
    return materialID;
}

RendererPropertyBlock* RendererMaterialAccessStandIn::CreatePropertyBlock()
{
    // Label 57, as the engine's property blocks.
    return new (ZORVA_MALLOC(kMemDynamicArray, sizeof(RendererPropertyBlock))) RendererPropertyBlock;
}

void RendererMaterialAccessStandIn::FreePropertyBlock(RendererPropertyBlock* block)
{
    if (block == nullptr)
        return;
    // The destructor must run before the memory is returned, as it releases the storage of the two
    // vectors.
    block->~RendererPropertyBlock();
    ZORVA_FREE(kMemDynamicArray, block);
}

// Finds vector records only; a colour set under the same name does not count. On a miss, out keeps
// its old value.
bool RendererMaterialAccessStandIn::GetVector(const RendererPropertyBlock& block, int nameIndex, Vector4f& out)
{
    const float* found = block.Find(nameIndex, RendererPropertyBlock::kVector);
    if (found == nullptr)
        return false;
    out = Vector4f(found[0], found[1], found[2], found[3]);
    return true;
}

bool RendererMaterialAccessStandIn::GetColor(const RendererPropertyBlock& block, int nameIndex, ColorRGBAf& out)
{
    const float* found = block.Find(nameIndex, RendererPropertyBlock::kColor);
    if (found == nullptr)
        return false;
    out = ColorRGBAf(found[0], found[1], found[2], found[3]);
    return true;
}

bool RendererMaterialAccessStandIn::GetFloat(const RendererPropertyBlock& block, int nameIndex, float& out)
{
    const float* found = block.Find(nameIndex, RendererPropertyBlock::kFloat);
    if (found == nullptr)
        return false;
    out = found[0];
    return true;
}

void RendererMaterialAccessStandIn::SetVectorComponent(RendererPropertyBlock& block, int nameIndex, int component,
                                                       float value)
{
    // Checked before FindOrAdd, so a bad component neither writes outside the record nor leaves an
    // empty one behind. Setting component 2 of a new name to 0.5 stores 0, 0, 0.5, 0.
    if (InRange(component))
        block.FindOrAdd(nameIndex, RendererPropertyBlock::kVector)[component] = value;
}

void RendererMaterialAccessStandIn::SetColorComponent(RendererPropertyBlock& block, int nameIndex, int component,
                                                      float value)
{
    if (InRange(component))
        block.FindOrAdd(nameIndex, RendererPropertyBlock::kColor)[component] = value;
}

void RendererMaterialAccessStandIn::SetFloat(RendererPropertyBlock& block, int nameIndex, float value)
{
    // A float uses the first of its four places; the other three stay zero.
    block.FindOrAdd(nameIndex, RendererPropertyBlock::kFloat)[0] = value;
}

const float* RendererMaterialAccessStandIn::GetValues(const RendererPropertyBlock& block, int& outCount)
{
    // Counts floats, not records: one vector and one float give 8, padding zeros included. The
    // pointer refers to the block's own storage, so a later addition can invalidate it.
    outCount = static_cast<int>(block.values.size());
    return block.values.empty() ? nullptr : block.values.data();
}

RendererMaterialAccessStandIn& GetRendererMaterialAccessStandIn()
{
    // Chosen anew on each call, so a replacement takes effect from the next call, while references
    // obtained earlier still refer to the previous object.
    return g_MaterialAccess != nullptr ? *g_MaterialAccess : g_DefaultMaterialAccess;
}

// Stores only the pointer, so the caller must keep the object alive while it is installed; null
// brings back the built-in one.
void SetRendererMaterialAccessStandIn(RendererMaterialAccessStandIn* access)
{
    g_MaterialAccess = access;
}
