/*
 * Moves engine-typed script fields, single or in arrays, between managed memory and the write,
 * read, remap and type-tree back ends. WithNativeType turns the run-time kind into a compile-time
 * native type, and the generic lambda given to it then chooses by kIsWrapped between copying bytes
 * and going through a wrapper's native object. Pointer kinds are handled before that dispatch and
 * travel as instance IDs, which ScriptingObjectFromInstanceID resolves to script objects. The
 * type-tree path reads no field data; it describes default values. The array functions work on the
 * ScriptArraySlot they are given, and the caller stores that slot back into the field.
 */
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"

#include "Platform/ScriptHost/ManagedCast.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsCurves.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using Kind = ScriptFieldValueKind;

// Gives a layer mask the same traits interface as the other native types, so the generic lambdas
// below need no special case for it. The fields and version come from BitField's own Transfer.
template <> struct SerializeTraits<BitField> : SerializeTraitsValueBase<BitField, true>
{
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> static void Transfer(BitField& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

void* GetScriptingNativeValue(ScriptingObjectPtr wrapper)
{
    // Per-frame reads (a curve evaluated by every tween) skip the run-time type walk.
    auto* carrier = scripthost::ManagedCast<ScriptingNativeValueObject>(wrapper);
    // A failed cast and a wrapper whose native value is not set both end as null, so callers have
    // a single case to test.
    return carrier != nullptr ? carrier->m_NativeValue : nullptr;
}

ScriptingObjectPtr ScriptingObjectFromInstanceID(int instanceID, bool threaded, ScriptingClassPtr declaredClass)
{
    // ID 0 is the null reference, answered before any lookup or load is tried.
    if (instanceID == 0)
        return nullptr;
    ScriptingObjectPtr result = nullptr;
    if (!threaded)
        result = GetOrCreateScriptingObjectForInstanceID(instanceID);
    else
    {
        // The map's lock is held only around the lookup (FindInInstanceIDMap takes it), never while the
        // persistent manager reads.
        Object* object = Object::FindInInstanceIDMap(instanceID);
        // The map is asked first so that an object already registered is used as it is; only a
        // miss goes on to a read.
        if (object == nullptr)
            if (PersistentManager* manager = GetPersistentManager())
                object = manager->ReadObjectOnLoadingThread(instanceID);
        result = GetOrCreateScriptingObject(object);
    }
    // The class is checked last because an ID says nothing about the type of its object. With
    // declaredClass null any object is accepted.
    if (result != nullptr && declaredClass != nullptr && !result->GetClass()->IsSubclassOf(declaredClass, false))
        return nullptr;
    return result;
}

namespace
{
// An empty value that carries a type as a function argument. A generic lambda gets the type back
// through decltype(tag)::Type, without a T being built for the call.
template <class T> struct Tag
{
    using Type = T;
};

// Calls f(Tag<T>{}) with the native type of a plain or wrapped kind; false for the other kinds.
template <class F> bool WithNativeType(Kind kind, F&& f)
{
    // The single mapping from kind to native type. The callable is instantiated for all of these
    // types, so its body must compile for each one, with if constexpr where they differ. Pointer,
    // number and string kinds fall to the default case, where f is not called and the result is
    // false.
    switch (kind)
    {
    case Kind::kVector2:
        f(Tag<Vector2f>{});
        return true;
    case Kind::kVector3:
        f(Tag<Vector3f>{});
        return true;
    case Kind::kVector4:
        f(Tag<Vector4f>{});
        return true;
    case Kind::kRect:
        f(Tag<Rectf>{});
        return true;
    case Kind::kQuaternion:
        f(Tag<Quaternionf>{});
        return true;
    case Kind::kMatrix4x4:
        f(Tag<Matrix4x4f>{});
        return true;
    case Kind::kBounds:
        f(Tag<AABB>{});
        return true;
    case Kind::kColor:
        f(Tag<ColorRGBAf>{});
        return true;
    case Kind::kColor32:
        f(Tag<ColorRGBA32>{});
        return true;
    case Kind::kLayerMask:
        f(Tag<BitField>{});
        return true;
    case Kind::kAnimationCurve:
        f(Tag<AnimationCurve>{});
        return true;
    case Kind::kGradient:
        f(Tag<Gradient>{});
        return true;
    case Kind::kRectOffset:
        f(Tag<RectOffset>{});
        return true;
    case Kind::kGUIStyle:
        f(Tag<GUIStyle>{});
        return true;
    default:
        return false;
    }
}

// Values held by script wrappers rather than stored in the field.
template <class T>
constexpr bool kIsWrapped = std::is_same_v<T, AnimationCurve> || std::is_same_v<T, Gradient> ||
                            std::is_same_v<T, RectOffset> || std::is_same_v<T, GUIStyle>;

// Plain values whose stream form is their bytes: arrays of them are read as one block (matrices are
// transposed, so they are read one by one).
template <class T> constexpr bool kIsBlockRead = !kIsWrapped<T> && !std::is_same_v<T, Matrix4x4f>;

// The script value's bytes that correspond to the native value (the smaller of the two sizes).
size_t PlainCopySize(size_t nativeSize, ScriptingClassPtr valueClass)
{
    // Example: a 12-byte native value and a 16-byte script struct give 12, while an 8-byte struct
    // would give 8. Without a class, or with an instance size of 0, the native size is used.
    if (valueClass != nullptr && valueClass->instanceSize != 0)
        return std::min(nativeSize, valueClass->instanceSize);
    return nativeSize;
}

template <class T> void CopyPlainOut(T& native, const void* address, ScriptingClassPtr valueClass)
{
    // Copying bytes instead of casting the address to T assumes nothing about the field's
    // alignment or about both layouts having the same size.
    std::memcpy(static_cast<void*>(&native), address, PlainCopySize(sizeof(T), valueClass));
}

// When the class gives its size, the copy stops at the end of the script struct, so the fields
// behind it in the object are not overwritten.
template <class T> void CopyPlainIn(void* address, const T& native, ScriptingClassPtr valueClass)
{
    std::memcpy(address, static_cast<const void*>(&native), PlainCopySize(sizeof(T), valueClass));
}

// Returns by value, so a transfer works on a local and the wrapper's own native value changes only
// through CopyWrappedIn.
template <class T> T CopyWrappedOut(ScriptingObjectPtr wrapper)
{
    if (const T* native = static_cast<const T*>(GetScriptingNativeValue(wrapper)))
        return *native;
    return T();
}

// The wrapper itself, or a new one made with its class's constructor (which creates the native value).
ScriptingObjectPtr WrapperOrNew(ScriptingObjectPtr wrapper, ScriptingClassPtr wrapperClass)
{
    // An existing wrapper is kept, so other script references to it see the new value as well.
    // Without a class nothing can be constructed and null is passed on.
    if (wrapper != nullptr || wrapperClass == nullptr)
        return wrapper;
    ScriptingObjectPtr created = NewScriptingObject(wrapperClass);
    // The constructor has to run before CopyWrappedIn: until it has created the native value there
    // is nothing to assign to, and the value read from the stream would be dropped.
    if (created != nullptr)
        RunDefaultConstructor(created);
    return created;
}

// Assigns into the existing native value and leaves the pointer alone, so ownership stays with the
// wrapper and its finalizer. A null wrapper, or one without a native value, makes this a no-op.
template <class T> void CopyWrappedIn(ScriptingObjectPtr wrapper, const T& value)
{
    if (T* native = static_cast<T*>(GetScriptingNativeValue(wrapper)))
        *native = value;
}

// The transfer flags tell which thread the read runs on; the result selects the lookup path in
// ScriptingObjectFromInstanceID.
bool IsThreaded(int32_t flags)
{
    return (flags & kThreadedDeserialization) != 0;
}

void* ElementAddress(ScriptingArrayPtr array, int32_t index)
{
    return array->ElementAddress(index);
}

// The element's bytes as a plain native value (the smaller of element and native width).
template <class T> void CopyElementOut(T& native, ScriptingArrayPtr array, int32_t index)
{
    // Cleared first because an element narrower than T fills only the front of the native value;
    // the rest must be zero and not leftover memory.
    std::memset(static_cast<void*>(&native), 0, sizeof(T));
    std::memcpy(static_cast<void*>(&native), ElementAddress(array, index),
                std::min(sizeof(T), array->GetElementSize()));
}

template <class T> void CopyElementIn(ScriptingArrayPtr array, int32_t index, const T& native)
{
    // Bounded by the element size, so a wider native value cannot run into the next element of the
    // array.
    std::memcpy(ElementAddress(array, index), static_cast<const void*>(&native),
                std::min(sizeof(T), array->GetElementSize()));
}
} // namespace

// Returns a reference to the field itself, so assigning to the result stores into the script
// object. The address must belong to a field that holds an object reference, since nothing here
// checks it.
ScriptingObjectPtr& ObjectSlot(void* address)
{
    return *static_cast<ScriptingObjectPtr*>(address);
}

ScriptingArrayPtr ArrayForCount(const ScriptArraySlot& slot, ScriptingClassPtr elementClass, uint32_t count)
{
    // Reuse keeps the array's identity and its present elements. The length may exceed the count,
    // as with the backing array of a list: count 3 in an array of 8 is reused for 3 elements,
    // while 4 elements get a new array of 4. A slot without an array gets a new one even for count
    // 0, so reading turns null into an empty array.
    if (slot.array != nullptr && slot.count == static_cast<int32_t>(count) &&
        slot.array->GetLength() >= static_cast<int32_t>(count))
        return slot.array;
    return CreateScriptingArray(elementClass, static_cast<int32_t>(count));
}

int32_t SlotCount(const ScriptArraySlot& slot)
{
    if (slot.array == nullptr || slot.count < 0)
        return 0;
    // Count 5 with an array of length 3 gives 3, so loops up to this value can index the array
    // without a further bounds test.
    return std::min(slot.count, slot.array->GetLength());
}

bool IsScriptFieldEngineValueKind(ScriptFieldValueKind kind)
{
    // Runs the dispatch with a callable that does nothing, so the set of kinds is defined once, in
    // WithNativeType, and a kind added there is accepted here too.
    return kind == Kind::kPPtr || WithNativeType(kind, [](auto) {});
}

core::string GetScriptFieldEngineTypeName(const ScriptFieldCommand& command)
{
    // A pointer's type name depends on the class in the command; for the other kinds the native
    // type alone decides it.
    if (command.kind == Kind::kPPtr)
    {
        // Arrays name their element class; fields their declared class (without namespace either way).
        const char* name = command.type == ScriptFieldCommandType::kArray
                               ? (command.valueClass != nullptr ? command.valueClass->name.c_str() : "")
                               : (command.typeName != nullptr ? command.typeName : "");
        core::string typeName = "PPtr<$";
        typeName += name;
        typeName += ">";
        return typeName;
    }
    core::string typeName;
    // The result of the dispatch is ignored: a kind without a native type leaves the name empty.
    WithNativeType(command.kind,
                   [&](auto tag) { typeName = SerializeTraits<typename decltype(tag)::Type>::GetTypeString(); });
    return typeName;
}

// --- Value fields ----------------------------------------------------------------------------------------------

void TransferScriptFieldEngineValue(BinaryWriteTransfer& transfer, const ScriptFieldCommand& command, void* address)
{
    if (command.kind == Kind::kPPtr)
    {
        TransferPPtrWrite(transfer, GetScriptingWrapperInstanceID(ObjectSlot(address)));
        return;
    }
    // A kind unknown to the dispatch writes nothing, so callers must send numbers and strings
    // elsewhere.
    WithNativeType(command.kind,
                   [&](auto tag)
                   {
                       using T = typename decltype(tag)::Type;
                       if constexpr (kIsWrapped<T>)
                       {
                           // A null wrapper is written as T's default and the field stays null;
                           // unlike reading, writing makes no wrapper.
                           T value = CopyWrappedOut<T>(ObjectSlot(address));
                           transfer.Transfer(value, command.name);
                       }
                       else
                       {
                           T value;
                           CopyPlainOut(value, address, command.valueClass);
                           transfer.Transfer(value, command.name);
                       }
                   });
}

void TransferScriptFieldEngineValue(BinaryReadTransfer& transfer, const ScriptFieldCommand& command, void* address)
{
    if (command.kind == Kind::kPPtr)
    {
        int32_t instanceID = 0;
        TransferPPtrRead(transfer, instanceID);
        // The old reference is replaced even when the ID is 0 or the object does not fit the
        // declared class; the field is then null.
        ObjectSlot(address) =
            ScriptingObjectFromInstanceID(instanceID, IsThreaded(transfer.GetFlags()), command.valueClass);
        return;
    }
    WithNativeType(command.kind,
                   [&](auto tag)
                   {
                       using T = typename decltype(tag)::Type;
                       if constexpr (kIsWrapped<T>)
                       {
                           // The value is read before a wrapper is looked for, so the stream moves
                           // past it even when no wrapper can be made.
                           T value;
                           transfer.Transfer(value, command.name);
                           ScriptingObjectPtr wrapper = WrapperOrNew(ObjectSlot(address), command.valueClass);
                           CopyWrappedIn(wrapper, value);
                           // Needed when WrapperOrNew made a new object; for an existing wrapper
                           // this stores the same reference again.
                           ObjectSlot(address) = wrapper;
                       }
                       else
                       {
                           T value;
                           // The field's present bytes are loaded first, so whatever the transfer
                           // does not assign keeps its current value instead of T's default.
                           CopyPlainOut(value, address, command.valueClass);
                           transfer.Transfer(value, command.name);
                           CopyPlainIn(address, value, command.valueClass);
                       }
                   });
}

void TransferScriptFieldEngineValue(PPtrRemapTransfer& transfer, const ScriptFieldCommand& command, void* address)
{
    const int32_t metaFlags = static_cast<int32_t>(command.metaFlags);
    if (command.kind == Kind::kPPtr)
    {
        // The ID is held in a local that the transfer may change; the field itself is touched only
        // in the write-back branch below.
        int32_t instanceID = GetScriptingWrapperInstanceID(ObjectSlot(address));
        // Push and pop test the same value, so the stack of meta flags stays balanced and a field
        // without flags leaves it alone.
        if (metaFlags != 0)
            transfer.PushMetaFlag(metaFlags);
        transfer.TransferPPtr(instanceID);
        if (metaFlags != 0)
            transfer.PopMetaFlag();
        // Without write-back the field keeps its object: nothing was remapped.
        if (transfer.IsWritingBack())
            ObjectSlot(address) =
                ScriptingObjectFromInstanceID(instanceID, IsThreaded(transfer.GetFlags()), command.valueClass);
        return;
    }
    // GUIStyle is the one wrapped kind that is remapped. Its value is copied out, passed through
    // the transfer and copied back on every pass, and a null field receives a new wrapper even
    // when the transfer is not writing back.
    if (command.kind == Kind::kGUIStyle)
    {
        ScriptingObjectPtr wrapper = WrapperOrNew(ObjectSlot(address), command.valueClass);
        GUIStyle style = CopyWrappedOut<GUIStyle>(wrapper);
        transfer.Transfer(style, command.name, metaFlags);
        CopyWrappedIn(wrapper, style);
        ObjectSlot(address) = wrapper;
    }
    // The other kinds hold no references and never enter a remapping list.
}

void DescribeScriptFieldEngineValue(TypeTreeBuilder& transfer, const ScriptFieldCommand& command, const char* name,
                                    const void* address, int32_t metaFlags)
{
    if (command.kind == Kind::kPPtr)
    {
        // Kept in a local so that the character pointer given to BeginField stays valid until the
        // node is closed.
        const core::string typeName = GetScriptFieldEngineTypeName(command);
        // A placeholder ID: the builder needs the shape of a pointer, not the object in the field.
        int32_t instanceID = 0;
        transfer.BeginField(name, typeName.c_str(), address, metaFlags);
        transfer.TransferPPtr(instanceID);
        transfer.EndField();
        return;
    }
    WithNativeType(command.kind,
                   [&](auto tag)
                   {
                       using T = typename decltype(tag)::Type;
                       // The type tree describes a default native value and touches no wrapper.
                       T value{};
                       // The vector and quaternion types get an extra meta flag on top of the
                       // field's own; the other types pass the field's flags unchanged.
                       int32_t flags = metaFlags;
                       if constexpr (std::is_same_v<T, Vector2f> || std::is_same_v<T, Vector3f> ||
                                     std::is_same_v<T, Vector4f> || std::is_same_v<T, Quaternionf>)
                           flags |= kScriptVectorMetaFlag;
                       transfer.BeginField(name, SerializeTraits<T>::GetTypeString(), address, flags);
                       SerializeTraits<T>::Transfer(value, transfer);
                       // The version belongs to the rectangle's node, so it is set while that node
                       // is still open.
                       if constexpr (std::is_same_v<T, Rectf>)
                           transfer.SetVersion(2);
                       transfer.EndField();
                   });
}

// --- Arrays ----------------------------------------------------------------------------------------------------

void TransferScriptFieldEngineArray(BinaryWriteTransfer& transfer, const ScriptFieldCommand& command,
                                    ScriptArraySlot& slot)
{
    const int32_t count = SlotCount(slot);
    // The count is written even when it is 0, so a null array and an empty one look the same in
    // the stream.
    transfer.TransferBasicData(static_cast<uint32_t>(count));
    if (command.kind == Kind::kPPtr)
    {
        for (int32_t i = 0; i < count; ++i)
            TransferPPtrWrite(transfer, GetScriptingWrapperInstanceID(GetScriptingArrayObjectElement(slot.array, i)));
        return;
    }
    WithNativeType(command.kind,
                   [&](auto tag)
                   {
                       using T = typename decltype(tag)::Type;
                       for (int32_t i = 0; i < count; ++i)
                       {
                           if constexpr (kIsWrapped<T>)
                           {
                               // A null element is written as the type's default value.
                               T value = CopyWrappedOut<T>(GetScriptingArrayObjectElement(slot.array, i));
                               transfer.Transfer(value, "data");
                           }
                           else
                           {
                               T value;
                               // Written one at a time, plain elements still give the contiguous
                               // bytes that the reader takes as one block.
                               CopyElementOut(value, slot.array, i);
                               transfer.Transfer(value, "data");
                           }
                       }
                   });
}

void TransferScriptFieldEngineArray(BinaryReadTransfer& transfer, const ScriptFieldCommand& command,
                                    ScriptArraySlot& slot)
{
    const bool threaded = IsThreaded(transfer.GetFlags());
    if (command.kind == Kind::kPPtr)
    {
        uint32_t count = 0;
        // A pointer takes at least 8 bytes, so a damaged count is refused before memory is
        // reserved: with 100 bytes left, 13 pointers would need 104. A refused count reads as an
        // empty array.
        if (!transfer.ReadAndCheckCount(count, 8))
            count = 0;
        // All IDs are read before any is resolved, so this stream is past the whole array when
        // resolving an ID makes the persistent manager read another object.
        core::vector<int32_t, kMemScriptManager> ids(count);
        for (int32_t& id : ids)
            TransferPPtrRead(transfer, id);
        // If no array can be made the slot keeps its old one, although the stream has already
        // moved past the data.
        ScriptingArrayPtr array = ArrayForCount(slot, command.valueClass, count);
        if (array == nullptr)
            return;
        for (uint32_t i = 0; i < count; ++i)
            SetScriptingArrayElement(array, static_cast<int>(i),
                                     ScriptingObjectFromInstanceID(ids[i], threaded, command.valueClass));
        slot.array = array;
        slot.count = static_cast<int32_t>(count);
        return;
    }
    WithNativeType(command.kind,
                   [&](auto tag)
                   {
                       using T = typename decltype(tag)::Type;
                       uint32_t count = 0;
                       // Block-read types need exactly their native size for each element; the
                       // others use the smallest size their traits declare, as their length
                       // varies.
                       const size_t minimum = kIsBlockRead<T> ? sizeof(T) : SerializeTraits<T>::kMinimumSerializedSize;
                       if (!transfer.ReadAndCheckCount(count, minimum))
                           count = 0;
                       // A native buffer sized exactly to the count, then copied element by element.
                       core::vector<T, kMemScriptManager> values(count);
                       if constexpr (kIsBlockRead<T>)
                       {
                           // The count check above has bounded this size by the bytes left, so one
                           // read covers all the elements.
                           if (count != 0)
                               transfer.ReadDirect(values.data(), sizeof(T) * count);
                       }
                       else
                       {
                           for (T& value : values)
                           {
                               // When the stream runs out the loop stops, and the remaining values
                               // stay as the vector constructed them; the managed array still gets
                               // the full count.
                               transfer.Transfer(value, "data");
                               if (transfer.GetCachedReader().IsOutOfRange())
                                   break;
                           }
                       }
                       ScriptingArrayPtr array = ArrayForCount(slot, command.valueClass, count);
                       if (array == nullptr)
                           return;
                       for (uint32_t i = 0; i < count; ++i)
                       {
                           const int index = static_cast<int>(i);
                           if constexpr (kIsWrapped<T>)
                           {
                               // In a reused array each existing wrapper is kept and its value
                               // replaced. Null elements, such as those of a new array, each get a
                               // wrapper of their own, so no two share a native value.
                               ScriptingObjectPtr wrapper =
                                   WrapperOrNew(GetScriptingArrayObjectElement(array, index), command.valueClass);
                               CopyWrappedIn(wrapper, values[i]);
                               SetScriptingArrayElement(array, index, wrapper);
                           }
                           else
                           {
                               CopyElementIn(array, index, values[i]);
                           }
                       }
                       // Set only after the elements are filled in; the caller then stores the
                       // slot into the field.
                       slot.array = array;
                       slot.count = static_cast<int32_t>(count);
                   });
}

void TransferScriptFieldEngineArray(PPtrRemapTransfer& transfer, const ScriptFieldCommand& command,
                                    ScriptArraySlot& slot)
{
    // The array command has pushed its meta flags around the whole array.
    const int32_t count = SlotCount(slot);
    if (command.kind == Kind::kPPtr)
    {
        const bool threaded = IsThreaded(transfer.GetFlags());
        for (int32_t i = 0; i < count; ++i)
        {
            // Elements are remapped in place, so the array and its count stay the same and only
            // references change, and those only on write-back.
            int32_t instanceID = GetScriptingWrapperInstanceID(GetScriptingArrayObjectElement(slot.array, i));
            transfer.TransferPPtr(instanceID);
            if (transfer.IsWritingBack())
                SetScriptingArrayElement(slot.array, i,
                                         ScriptingObjectFromInstanceID(instanceID, threaded, command.valueClass));
        }
        return;
    }
    // As for single fields, the remaining kinds hold no references and are passed over.
    if (command.kind == Kind::kGUIStyle)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // A null element gets a wrapper, which is then stored into the array, so after this
            // pass the elements are filled wherever a wrapper could be made.
            ScriptingObjectPtr wrapper =
                WrapperOrNew(GetScriptingArrayObjectElement(slot.array, i), command.valueClass);
            GUIStyle style = CopyWrappedOut<GUIStyle>(wrapper);
            transfer.Transfer(style, "data");
            CopyWrappedIn(wrapper, style);
            SetScriptingArrayElement(slot.array, i, wrapper);
        }
    }
}
