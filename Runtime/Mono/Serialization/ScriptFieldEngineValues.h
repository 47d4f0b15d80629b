#pragma once
// The engine's own value types in script fields, for the four back ends: plain values (vectors,
// rectangles, quaternions, matrices, bounds, colours, layer masks), engine values held by script wrappers
// (animation curves, gradients, rectangle offsets, GUI styles) and persistent pointers (fields of classes
// deriving from ZorvaEngine.Object, stored as the referenced object's instance ID).
//
// A plain value is copied out of the script field into its native type, transferred, and copied back when
// reading. A wrapped value is copied out of its wrapper's native value (the type's default when the field
// holds no wrapper), transferred, and copied back into the wrapper when the back end changes it (binary read,
// remapping of a GUI style); a missing wrapper is then made with its constructor and stored into the field.

#include "Runtime/Mono/Serialization/ScriptFieldCommands.h"

#include <cstdint>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeBuilder;

// The storage of the script classes that carry an engine value (ZorvaEngine.AnimationCurve, Gradient,
// RectOffset, GUIStyle): after the host's header, the address of the native value. The script class's
// parameterless constructor creates the native value and its finalizer frees it.
struct ScriptingNativeValueObject : public scripthost::ManagedObject
{
    void* m_NativeValue = nullptr;
};

// The native value of a wrapper; null for null or for an object that carries none.
void* GetScriptingNativeValue(ScriptingObjectPtr wrapper);

// LayerMask's serialized form: version 2, "m_Bits" ("unsigned int", meta flags 0x400001).
struct BitField
{
    uint32_t m_Bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

// The script object of an instance ID: null for 0; otherwise the object from the instance-ID map or loaded
// on demand (on the loading thread, looked up under the map's lock and read through the persistent
// manager's loading-thread read), then its script object. A result whose class does not derive from
// declaredClass (when given) is null, so a field never holds an object of a class it cannot hold.
ScriptingObjectPtr ScriptingObjectFromInstanceID(int instanceID, bool threaded, ScriptingClassPtr declaredClass);

// The value kinds handled here (every kind except numbers, strings and nested classes).
bool IsScriptFieldEngineValueKind(ScriptFieldValueKind kind);
// Type name of a value of the command's kind: "Vector3f", "GradientNEW", "PPtr<$Name>" with the declared
// class's name for a persistent-pointer field (the element class's for an array).
core::string GetScriptFieldEngineTypeName(const ScriptFieldCommand& command);

// One field of an engine kind at address (inside the script object or embedded value).
void TransferScriptFieldEngineValue(BinaryWriteTransfer& transfer, const ScriptFieldCommand& command, void* address);
void TransferScriptFieldEngineValue(BinaryReadTransfer& transfer, const ScriptFieldCommand& command, void* address);
void TransferScriptFieldEngineValue(PPtrRemapTransfer& transfer, const ScriptFieldCommand& command, void* address);
// Adds the field's node (or, for an array element, the "data" node) under the builder's open node.
void DescribeScriptFieldEngineValue(TypeTreeBuilder& transfer, const ScriptFieldCommand& command, const char* name,
                                    const void* address, int32_t metaFlags);

// The element operation of an array or list of an engine kind. slot.array is the managed array (null when
// none) and slot.count its element count; a read (and a remap that writes back) may put a new array of the
// element class into the slot, which the array command stores back.
struct ScriptArraySlot
{
    ScriptingArrayPtr array = nullptr;
    int32_t count = -1;
};
// The object reference stored at a field's address.
ScriptingObjectPtr& ObjectSlot(void* address);
// A new array of the element class when the count differs from the slot's, else the slot's array.
ScriptingArrayPtr ArrayForCount(const ScriptArraySlot& slot, ScriptingClassPtr elementClass, uint32_t count);
// The slot's element count, 0 without an array, at most the array's length.
int32_t SlotCount(const ScriptArraySlot& slot);
void TransferScriptFieldEngineArray(BinaryWriteTransfer& transfer, const ScriptFieldCommand& command,
                                    ScriptArraySlot& slot);
void TransferScriptFieldEngineArray(BinaryReadTransfer& transfer, const ScriptFieldCommand& command,
                                    ScriptArraySlot& slot);
void TransferScriptFieldEngineArray(PPtrRemapTransfer& transfer, const ScriptFieldCommand& command,
                                    ScriptArraySlot& slot);
