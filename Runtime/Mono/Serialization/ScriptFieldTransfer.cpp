/*
 * Runs a flat list of field commands over one script object, for the write, read, remap and
 * type-tree back ends. TransferWithList gets the list from the cache or builds it, and RunCommands
 * loops over it; nested classes and arrays cut their sub-commands out of the same list and call
 * RunCommands again with a context for the inner instance. One set of templates serves the back
 * ends, with branches chosen at compile time from the transfer type. Writer, reader and type tree
 * must agree on field order, counts and alignment, because the number and string data carries no
 * marks of its own.
 */
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using Kind = ScriptFieldValueKind;

// The caller must have checked AtEnd, as RunCommands does; this does not test for an empty cursor.
// The reference points into the command list, so the list has to outlive its use.
const ScriptFieldCommand& ScriptFieldCursor::Next()
{
    const ScriptFieldCommand& command = *current;
    ++current;
    --left;
    return command;
}

void ScriptFieldCursor::Skip(size_t count)
{
    // A count beyond the end is cut to what is left: skipping 5 with 3 left moves 3 and leaves the
    // cursor at its end, with current and left still in step.
    count = std::min(count, left);
    current += count;
    left -= count;
}

void* GetScriptFieldAddress(const ScriptFieldContext& context, const ScriptFieldCommand& command)
{
    // The host reports a heap object's field offsets from the object's start and a value type's from the
    // value's start, so one sum serves both an object and an embedded value.
    return static_cast<char*>(context.instance) + command.offset;
}

namespace
{
// Compile-time tests for the back end. Used with if constexpr, they discard branches that call
// functions another transfer type does not have.
template <class Transfer> constexpr bool kWriting = std::is_same_v<Transfer, BinaryWriteTransfer>;
template <class Transfer> constexpr bool kReading = std::is_same_v<Transfer, BinaryReadTransfer>;
template <class Transfer> constexpr bool kRemapping = std::is_same_v<Transfer, PPtrRemapTransfer>;
template <class Transfer> constexpr bool kDescribing = std::is_same_v<Transfer, TypeTreeBuilder>;

// The end pointer and the remaining count describe the same limit, so both are set together here.
ScriptFieldCursor MakeCursor(const ScriptFieldCommand* first, size_t count)
{
    ScriptFieldCursor cursor;
    cursor.first = first;
    cursor.current = first;
    cursor.end = first + count;
    cursor.left = count;
    return cursor;
}

// The sub-commands of the command just taken from the cursor, which then moves past them.
ScriptFieldCursor TakeSubCommands(ScriptFieldCursor& cursor, const ScriptFieldCommand& command)
{
    // Must be taken before Skip moves the parent. With 10 commands left and a sub-command count of
    // 4, the sub-cursor covers the next 4 and the parent goes on with the last 6. The clamp keeps
    // a too large count inside the parent's range.
    ScriptFieldCursor sub = MakeCursor(cursor.current, std::min<size_t>(command.subCommandCount, cursor.left));
    cursor.Skip(command.subCommandCount);
    return sub;
}

// A new object of the class with its parameterless constructor run (an exception it raises is logged).
ScriptingObjectPtr NewConstructedObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    if (object != nullptr)
        RunDefaultConstructor(object);
    return object;
}

// The context of a nested class field: a struct lies inside its parent; a class field holds an object,
// created and stored when it is null, so every reachable serializable class field ends up filled.
bool ResolveNestedContext(const ScriptFieldContext& parent, const ScriptFieldCommand& command,
                          ScriptFieldContext& nested)
{
    // Without a parent instance there is no address to compute, so the field cannot be resolved.
    if (parent.instance == nullptr)
        return false;
    void* address = GetScriptFieldAddress(parent, command);
    // A struct's bytes lie in the parent without an object of their own, so the context carries
    // the class beside the address. Changes go straight into the parent.
    if (command.declaredKind == scripthost::kTypeValueType)
    {
        nested.heapObject = 0;
        nested.instance = address;
        nested.klass = command.declaredClass;
        return true;
    }
    // A reference to the field, so a new object is stored into the parent at once. This happens
    // for all four back ends: writing or describing also fills a null class field.
    ScriptingObjectPtr& slot = ObjectSlot(address);
    if (slot == nullptr)
        slot = NewConstructedObject(command.declaredClass);
    if (slot == nullptr)
        return false;
    // A heap object knows its own class, so klass stays null; heapObject is also what allows
    // callbacks on the instance.
    nested.heapObject = 1;
    nested.instance = slot;
    nested.klass = nullptr;
    return true;
}

void InvokeCallback(const ScriptFieldContext& context, const ScriptFieldCommand& command)
{
    // A callback needs an object to be invoked on, so structs embedded in a parent or an array are
    // passed over, as are commands without a callable method.
    if (context.heapObject == 0 || context.instance == nullptr || command.method == nullptr ||
        command.method->thunk == nullptr)
        return;
    // A script exception from the callback is logged and the run goes on with the remaining commands.
    ScriptingExceptionPtr exception = nullptr;
    scripthost::Invoke(command.method, static_cast<ScriptingObjectPtr>(context.instance), nullptr, &exception);
    if (exception != nullptr)
        LogScriptException(exception, 0, nullptr);
}

// --- Numbers and strings ---------------------------------------------------------------------------------------

bool IsNumberOrString(Kind kind)
{
    // Splits the kinds between two sets of functions: those listed here are transferred in this
    // file, and the rest go to the engine value functions.
    return kind == Kind::kByte || kind == Kind::kInt || kind == Kind::kFloat || kind == Kind::kDouble ||
           kind == Kind::kString;
}

// Strings: a 32-bit byte length, the UTF-8 bytes, then alignment. A null string is written as the empty
// string; reading always leaves a string (the empty one when the bytes are no UTF-8).
void WriteString(BinaryWriteTransfer& transfer, ScriptingStringPtr string)
{
    // The length counts UTF-8 bytes, not characters: a string of one character that takes two
    // bytes is written with length 2.
    const core::string utf8 = ScriptingStringToStdString(string);
    transfer.TransferBasicData(static_cast<uint32_t>(utf8.size()));
    if (!utf8.empty())
        transfer.WriteDirect(utf8.data(), utf8.size());
    // Done for an empty string too, because ReadString aligns whatever the length was.
    transfer.Align();
}

ScriptingStringPtr ReadString(BinaryReadTransfer& transfer)
{
    uint32_t length = 0;
    // A character takes at least 1 byte, so a length larger than the rest of the stream is refused
    // and the string reads as empty.
    if (!transfer.ReadAndCheckCount(length, 1))
        length = 0;
    core::vector<char, kMemScriptManager> bytes(length);
    if (length != 0)
        transfer.ReadDirect(bytes.data(), length);
    transfer.Align();
    ScriptingStringPtr string = CreateScriptingStringFromUtf8Len(bytes.data(), static_cast<int>(length));
    // The fallback for bytes that make no string, so the field is not left null.
    if (string == nullptr)
        string = CreateScriptingString("");
    return string;
}

// Writing and reading share this code: TransferBasicData takes the value from the address or
// stores into it, depending on the transfer. The address must hold a value of exactly the width of
// the kind.
template <class Transfer> void TransferNumberOrString(Transfer& transfer, Kind kind, void* address)
{
    switch (kind)
    {
    case Kind::kByte:
        transfer.TransferBasicData(*static_cast<uint8_t*>(address));
        // A single byte field is padded on its own, while an array of bytes is padded once after
        // the whole block. DescribeNumberOrString calls Align at the same place.
        transfer.Align();
        break;
    case Kind::kInt:
        transfer.TransferBasicData(*static_cast<int32_t*>(address));
        break;
    case Kind::kFloat:
        transfer.TransferBasicData(*static_cast<float*>(address));
        break;
    case Kind::kDouble:
        transfer.TransferBasicData(*static_cast<double*>(address));
        break;
    case Kind::kString:
        // Chosen at compile time because WriteString and ReadString each accept only one transfer
        // type.
        if constexpr (kWriting<Transfer>)
            WriteString(transfer, *static_cast<ScriptingStringPtr*>(address));
        else
            *static_cast<ScriptingStringPtr*>(address) = ReadString(transfer);
        break;
    default:
        break;
    }
}

// A leaf node: it has no children, so its size must be given explicitly.
void DescribeFixed(TypeTreeBuilder& builder, const char* name, const char* type, const void* address, int32_t metaFlags,
                   int32_t byteSize)
{
    builder.BeginField(name, type, address, metaFlags);
    builder.SetByteSize(byteSize);
    builder.EndField();
}

// "string" over an "Array" (meta flags 1) of "data" "char", aligned after the array.
void DescribeString(TypeTreeBuilder& builder, const char* name, const void* address, int32_t metaFlags)
{
    builder.BeginField(name, "string", address, metaFlags);
    // The inner nodes get a null address because the characters lie in the string object and not
    // in the field.
    builder.BeginArray("Array", "Array", nullptr, 1);
    DescribeFixed(builder, "data", "char", nullptr, 0, 1);
    builder.EndArray();
    builder.Align();
    builder.EndField();
}

void DescribeNumberOrString(TypeTreeBuilder& builder, Kind kind, const char* name, const void* address,
                            int32_t metaFlags)
{
    // The widths and the alignment must match what TransferNumberOrString puts into the stream: 1
    // byte and padding for a byte, 4 for int and float, 8 for double. A change to one switch needs
    // the same change in the other.
    switch (kind)
    {
    case Kind::kByte:
        DescribeFixed(builder, name, "UInt8", address, metaFlags, 1);
        builder.Align();
        break;
    case Kind::kInt:
        DescribeFixed(builder, name, "int", address, metaFlags, 4);
        break;
    case Kind::kFloat:
        DescribeFixed(builder, name, "float", address, metaFlags, 4);
        break;
    case Kind::kDouble:
        DescribeFixed(builder, name, "double", address, metaFlags, 8);
        break;
    case Kind::kString:
        DescribeString(builder, name, address, metaFlags);
        break;
    default:
        break;
    }
}

// --- Value fields ----------------------------------------------------------------------------------------------

template <class Transfer>
void RunValueField(Transfer& transfer, const ScriptFieldContext& context, const ScriptFieldCommand& command)
{
    // Only valid with an instance; RunCommands skips value fields when the context has none.
    void* address = GetScriptFieldAddress(context, command);
    if constexpr (kDescribing<Transfer>)
    {
        if (IsNumberOrString(command.kind))
            DescribeNumberOrString(transfer, command.kind, command.name, address,
                                   static_cast<int32_t>(command.metaFlags));
        else
            DescribeScriptFieldEngineValue(transfer, command, command.name, address,
                                           static_cast<int32_t>(command.metaFlags));
    }
    else if constexpr (kRemapping<Transfer>)
    {
        // Numbers and strings hold no references.
        if (IsScriptFieldEngineValueKind(command.kind))
            TransferScriptFieldEngineValue(transfer, command, address);
    }
    else
    {
        // The two groups have different stream code, but both read or write directly at the
        // field's address.
        if (IsNumberOrString(command.kind))
            TransferNumberOrString(transfer, command.kind, address);
        else
            TransferScriptFieldEngineValue(transfer, command, address);
    }
}

// --- Arrays and lists ------------------------------------------------------------------------------------------

// The array of an array or list field, and how to store one back. For a list the items are its backing
// array and the count its element count (not its capacity); a null list field gets a new list only when an
// array is stored back.
class ScriptArrayAccessor
{
  public:
    // The address must be that of a field holding an object reference. A declared kind other than
    // a plain array is treated as a list.
    ScriptArrayAccessor(const ScriptFieldCommand& command, void* fieldAddress)
        : m_Command(command), m_Field(&ObjectSlot(fieldAddress)),
          m_PlainArray(command.declaredKind == scripthost::kTypeSzArray)
    {
    }

    ScriptArraySlot Get() const
    {
        ScriptArraySlot slot;
        if (m_PlainArray)
        {
            slot.array = static_cast<ScriptingArrayPtr>(*m_Field);
            // Count -1 marks a missing array and keeps it apart from an empty one, whose count is
            // 0.
            slot.count = slot.array != nullptr ? slot.array->GetLength() : -1;
            return slot;
        }
        // A null field fails the cast as well, which returns the default slot with no array and
        // count -1.
        if (scripthost::ManagedList* list = dynamic_cast<scripthost::ManagedList*>(*m_Field))
        {
            slot.array = list->_items;
            // The backing array is usually longer than the list: size 3 in an array of 8 gives 3.
            // The clamp keeps a size outside the array, such as 9 of 8, from reaching past its
            // end.
            slot.count = slot.array != nullptr ? std::clamp(list->_size, 0, slot.array->GetLength()) : -1;
        }
        return slot;
    }

    void Store(const ScriptArraySlot& slot) const
    {
        // A slot without an array leaves the field as it was, so a failed allocation does not
        // erase existing data.
        if (slot.array == nullptr)
            return;
        if (m_PlainArray)
        {
            *m_Field = slot.array;
            return;
        }
        // An existing list object is kept and only its contents change, so other script references
        // to the same list see the new items.
        scripthost::ManagedList* list = dynamic_cast<scripthost::ManagedList*>(*m_Field);
        if (list == nullptr)
            list = dynamic_cast<scripthost::ManagedList*>(NewConstructedObject(m_Command.declaredClass));
        if (list == nullptr)
            return;
        list->_items = slot.array;
        // Items and size are set before the list goes into the field, so a newly made list is
        // complete when the script object first refers to it. A count of -1 becomes size 0.
        list->_size = std::max(slot.count, 0);
        *m_Field = list;
    }

  private:
    // Borrowed, so the accessor must not outlive the command list.
    const ScriptFieldCommand& m_Command;
    // Points at the field inside the script object; Store writes through it even though the
    // accessor is const.
    ScriptingObjectPtr* m_Field;
    bool m_PlainArray;
};

// The width of an element in the stream, which can differ from the width in the managed array.
// Strings and engine kinds give 0, so callers must deal with those first.
size_t NumberElementSize(Kind kind)
{
    switch (kind)
    {
    case Kind::kByte:
        return 1;
    case Kind::kInt:
    case Kind::kFloat:
        return 4;
    case Kind::kDouble:
        return 8;
    default:
        return 0;
    }
}

// Arrays of numbers: a 32-bit count, then the elements as one block; byte arrays align after the block.
// Strings: the count, then each string with its own alignment.
void WriteNumberOrStringArray(BinaryWriteTransfer& transfer, const ScriptFieldCommand& command,
                              const ScriptArraySlot& slot)
{
    const int32_t count = SlotCount(slot);
    transfer.TransferBasicData(static_cast<uint32_t>(count));
    if (command.kind == Kind::kString)
    {
        // The strings have varying lengths and their own alignment, so they cannot be written as a
        // block.
        for (int32_t i = 0; i < count; ++i)
            WriteString(transfer, static_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(slot.array, i)));
        return;
    }
    const size_t elementSize = NumberElementSize(command.kind);
    if (count > 0)
    {
        // With equal widths the array's memory already has the stream's layout, and one write
        // covers all elements.
        if (slot.array->GetElementSize() == elementSize)
            transfer.WriteDirect(slot.array->GetData(), elementSize * static_cast<size_t>(count));
        else
        {
            // Element storage of another width: write each element's low bytes, zero-extended.
            const size_t copied = std::min(elementSize, slot.array->GetElementSize());
            for (int32_t i = 0; i < count; ++i)
            {
                // Eight bytes hold the widest number kind. The buffer is cleared for each element,
                // so a 2-byte element written as 4 bytes ends in two zero bytes.
                uint8_t element[8] = {};
                std::memcpy(element, slot.array->ElementAddress(i), copied);
                transfer.WriteDirect(element, elementSize);
            }
        }
    }
    // Also done for a count of 0, since the reader aligns after byte arrays of any length.
    if (command.kind == Kind::kByte)
        transfer.Align();
}

// The count is checked against the bytes left before anything is allocated; the managed array is reused
// when its count already matches, else a new one of the element class goes into the slot.
void ReadNumberOrStringArray(BinaryReadTransfer& transfer, const ScriptFieldCommand& command, ScriptArraySlot& slot)
{
    if (command.kind == Kind::kString)
    {
        uint32_t count = 0;
        // Each string takes at least its 4-byte length, which gives the minimum for the count
        // check.
        if (!transfer.ReadAndCheckCount(count, 4))
            count = 0;
        core::vector<ScriptingStringPtr, kMemScriptManager> strings(count, nullptr);
        // All strings are read before the array is chosen, so the stream ends up past the data
        // whether or not an array can be made.
        for (ScriptingStringPtr& string : strings)
            string = ReadString(transfer);
        ScriptingArrayPtr array = ArrayForCount(slot, command.valueClass, count);
        if (array == nullptr)
            return;
        for (uint32_t i = 0; i < count; ++i)
            SetScriptingArrayElement(array, static_cast<int>(i), strings[i]);
        slot.array = array;
        slot.count = static_cast<int32_t>(count);
        return;
    }
    const size_t elementSize = NumberElementSize(command.kind);
    uint32_t count = 0;
    if (!transfer.ReadAndCheckCount(count, elementSize))
        count = 0;
    // The whole block goes into a native buffer first, so the managed array is touched only once
    // the data has been read and adjusted.
    core::vector<uint8_t, kMemScriptManager> block(static_cast<size_t>(count) * elementSize);
    if (!block.empty())
        transfer.ReadDirect(block.data(), block.size());
    if (command.kind == Kind::kByte)
    {
        // The padding follows the block and has to be consumed here, or the next field would be
        // read from the wrong position.
        transfer.Align();
        // A boolean element is 0 or 1 whatever byte was stored.
        if (command.valueKind == scripthost::kTypeBoolean)
            for (uint8_t& byte : block)
                byte = byte != 0 ? 1 : 0;
    }
    ScriptingArrayPtr array = ArrayForCount(slot, command.valueClass, count);
    if (array == nullptr)
        return;
    if (array->GetElementSize() == elementSize)
    {
        if (!block.empty())
            std::memcpy(array->GetData(), block.data(), block.size());
    }
    else
    {
        // A narrower managed element takes the leading bytes of the stream value: on a
        // little-endian machine an int of 300 put into a 1-byte element becomes 44.
        const size_t copied = std::min(elementSize, array->GetElementSize());
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(array->ElementAddress(static_cast<int32_t>(i)), block.data() + i * elementSize, copied);
    }
    // When the array was reused this changes nothing; a new array reaches the field only when the
    // caller stores the slot.
    slot.array = array;
    slot.count = static_cast<int32_t>(count);
}

// Flags of 0 push nothing, so PopMetaFlags must be given the same value to keep the stack
// balanced.
void PushMetaFlags(PPtrRemapTransfer& transfer, uint32_t metaFlags)
{
    if (metaFlags != 0)
        transfer.PushMetaFlag(static_cast<int32_t>(metaFlags));
}

void PopMetaFlags(PPtrRemapTransfer& transfer, uint32_t metaFlags)
{
    if (metaFlags != 0)
        transfer.PopMetaFlag();
}

template <class Transfer>
void RunArray(Transfer& transfer, const ScriptFieldContext& context, const ScriptFieldCommand& command)
{
    void* address = GetScriptFieldAddress(context, command);
    if constexpr (kDescribing<Transfer>)
    {
        // The tree mirrors the stream: a "vector" node over an "Array" whose "data" child
        // describes one element, whatever the field currently holds.
        transfer.BeginField(command.name, "vector", address, static_cast<int32_t>(command.metaFlags));
        transfer.BeginArray("Array", "Array", nullptr, 0);
        if (IsNumberOrString(command.kind))
            DescribeNumberOrString(transfer, command.kind, "data", nullptr, 0);
        else
            DescribeScriptFieldEngineValue(transfer, command, "data", nullptr, 0);
        transfer.EndArray();
        // Byte arrays are padded once, after the block, so the alignment is set after the array
        // node has closed and not on its elements.
        if (command.kind == Kind::kByte)
            transfer.Align();
        transfer.EndField();
    }
    else
    {
        const ScriptArrayAccessor accessor(command, address);
        // A local copy of the array reference and count. Elements changed through it show at once,
        // but another array or count needs accessor.Store.
        ScriptArraySlot slot = accessor.Get();
        if constexpr (kWriting<Transfer>)
        {
            // Writing does not store the slot back, so the field keeps its array.
            if (IsNumberOrString(command.kind))
                WriteNumberOrStringArray(transfer, command, slot);
            else
                TransferScriptFieldEngineArray(transfer, command, slot);
        }
        else if constexpr (kReading<Transfer>)
        {
            if (IsNumberOrString(command.kind))
                ReadNumberOrStringArray(transfer, command, slot);
            else
                TransferScriptFieldEngineArray(transfer, command, slot);
            // Stores for every kind, including the case where no new array could be made; the slot
            // then still holds the earlier one.
            accessor.Store(slot);
        }
        else
        {
            // Leaves before an array is created, so a remap does not change a null array of
            // numbers or strings.
            if (!IsScriptFieldEngineValueKind(command.kind))
                return;
            if (slot.array == nullptr)
            {
                // A null array is handled as an empty one. The new array reaches the field only
                // when the transfer writes back; otherwise it is dropped after the pass.
                slot.array = CreateScriptingArray(command.valueClass, 0);
                slot.count = 0;
            }
            // The flags cover the whole array, so the element functions do not push them again.
            PushMetaFlags(transfer, command.metaFlags);
            TransferScriptFieldEngineArray(transfer, command, slot);
            PopMetaFlags(transfer, command.metaFlags);
            if (transfer.IsWritingBack())
                accessor.Store(slot);
        }
    }
}

// Declared ahead because the recursion is mutual: the loop calls the nested functions below, and
// they call the loop for the inner commands.
template <class Transfer> void RunCommands(ScriptFieldCursor& cursor, Transfer& transfer, ScriptFieldContext& context);

// The context of one element of an array of nested classes: a struct element lies in the array; a null class
// element is replaced by a new instance stored into the array.
bool ElementContext(ScriptingArrayPtr array, int32_t index, const ScriptFieldCommand& command,
                    ScriptFieldContext& element)
{
    // The context points into the array's storage, so changes to a struct element need no store
    // afterwards.
    if (command.valueKind == scripthost::kTypeValueType)
    {
        element.heapObject = 0;
        element.instance = array->ElementAddress(index);
        element.klass = command.valueClass;
        return true;
    }
    ScriptingObjectPtr object = GetScriptingArrayObjectElement(array, index);
    // The stream has no mark for a null element. Writing therefore also creates the object, stores
    // it in the array and writes its fields as the constructor left them.
    if (object == nullptr)
    {
        object = NewConstructedObject(command.valueClass);
        if (object == nullptr)
            return false;
        SetScriptingArrayElement(array, index, object);
    }
    // As for nested class fields, the object supplies its own class and can receive callbacks.
    element.heapObject = 1;
    element.instance = object;
    element.klass = nullptr;
    return true;
}

// Fewest stream bytes the commands can take; bounds element counts of nested-class arrays before
// allocating (a class whose fields can all be empty still counts one byte an element).
size_t MinimumSerializedSize(const ScriptFieldCommand* first, size_t count)
{
    // Example: a class with an int, a byte and a double gives 4 + 1 + 8 = 13, so 30 bytes left
    // allow at most 2 elements.
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptFieldCommand& command = first[i];
        switch (command.type)
        {
        case ScriptFieldCommandType::kValueField:
            switch (command.kind)
            {
            case Kind::kByte:
                total += 1;
                break;
            case Kind::kDouble:
            case Kind::kPPtr:
                total += 8;
                break;
            case Kind::kAnimationCurve:
            case Kind::kGradient:
            case Kind::kGUIStyle:
                total += 1;
                break;
            // Larger kinds also land here and count as 4. The result is a lower bound, so a value
            // that is too small only makes the check looser, while one too large would refuse
            // valid data.
            default:
                total += 4;
                break;
            }
            break;
        case ScriptFieldCommandType::kArray:
            // Only the count: an empty array has no element bytes.
            total += 4;
            break;
        case ScriptFieldCommandType::kNestedArray:
            total += 4;
            // An empty array runs none of its sub-commands, so they must not be counted. With the
            // command at index 2 and 3 sub-commands, i becomes 5 and the loop goes on at 6.
            i += command.subCommandCount;
            break;
        case ScriptFieldCommandType::kNestedClass:
        case ScriptFieldCommandType::kCallback:
            // A nested class's own commands follow and are counted in turn.
            break;
        }
    }
    return total;
}

template <class Transfer>
void RunNestedArray(Transfer& transfer, const ScriptFieldContext& context, const ScriptFieldCommand& command,
                    const ScriptFieldCursor& sub)
{
    void* address = GetScriptFieldAddress(context, command);
    auto runElement = [&](ScriptFieldContext& element)
    {
        // RunCommands uses up the cursor it is given, so every element starts from a fresh copy of
        // the sub-command range. The element's pointer to it is valid only during this call.
        ScriptFieldCursor cursor = sub;
        element.cursor = &cursor;
        RunCommands(cursor, transfer, element);
    };
    if constexpr (kDescribing<Transfer>)
    {
        transfer.BeginField(command.name, command.elementTypeName != nullptr ? command.elementTypeName : "", address,
                            static_cast<int32_t>(command.metaFlags));
        transfer.BeginArray("Array", "Array", nullptr, 0);
        transfer.BeginField("data", "Generic Mono", nullptr, 0);
        // Described once, over a temporary element that no field holds.
        ScriptingArrayPtr temporary = CreateScriptingArray(command.valueClass, 1);
        // The handle keeps the temporary array reachable while element constructors and nested
        // commands run script code, which may start a garbage collection.
        ScriptingGCHandle handle = temporary != nullptr ? ScriptingGCHandleNew(temporary) : ScriptingGCHandle();
        ScriptFieldContext element;
        // If no element can be made, the nodes are still opened and closed in pairs and the field
        // is described without children.
        if (temporary != nullptr && ElementContext(temporary, 0, command, element))
            runElement(element);
        if (temporary != nullptr)
            ScriptingGCHandleFree(handle);
        transfer.EndField();
        transfer.EndArray();
        transfer.EndField();
        return;
    }
    else
    {
        const ScriptArrayAccessor accessor(command, address);
        ScriptArraySlot slot = accessor.Get();
        if constexpr (kWriting<Transfer>)
        {
            // The count goes in front of the elements, as the reading branch expects.
            const int32_t count = SlotCount(slot);
            transfer.TransferBasicData(static_cast<uint32_t>(count));
            for (int32_t i = 0; i < count; ++i)
            {
                ScriptFieldContext element;
                if (ElementContext(slot.array, i, command, element))
                    runElement(element);
            }
        }
        else if constexpr (kReading<Transfer>)
        {
            uint32_t count = 0;
            // The sub-cursor has not been moved yet, so it still covers all the sub-commands of
            // one element. The lower limit of 1 keeps a class without counted fields from letting
            // any count through.
            const size_t minimum = std::max<size_t>(1, MinimumSerializedSize(sub.current, sub.left));
            if (!transfer.ReadAndCheckCount(count, minimum))
                count = 0;
            // A reused array keeps its element objects, and their fields are overwritten in place.
            // In a new array of a class type the elements are null, and ElementContext fills them
            // one by one.
            ScriptingArrayPtr array = ArrayForCount(slot, command.valueClass, count);
            if (array == nullptr)
                return;
            slot.array = array;
            slot.count = static_cast<int32_t>(count);
            for (int32_t i = 0; i < slot.count; ++i)
            {
                ScriptFieldContext element;
                if (ElementContext(array, i, command, element))
                    runElement(element);
                // A damaged stream yields zero bytes from here on; stop visiting what can no longer be read.
                if (transfer.GetCachedReader().IsOutOfRange())
                    break;
            }
            // Reached after an early break as well, so the field gets an array with the full count
            // even when the last elements were not read.
            accessor.Store(slot);
        }
        else
        {
            if (slot.array == nullptr)
            {
                // An empty array stands in for null, as in RunArray; the loop below then has
                // nothing to visit, and the field changes only on write-back.
                slot.array = CreateScriptingArray(command.valueClass, 0);
                slot.count = 0;
            }
            PushMetaFlags(transfer, command.metaFlags);
            const int32_t count = SlotCount(slot);
            for (int32_t i = 0; i < count; ++i)
            {
                ScriptFieldContext element;
                if (ElementContext(slot.array, i, command, element))
                    runElement(element);
            }
            // Popped after the last element, so the flags apply to all references inside the
            // elements.
            PopMetaFlags(transfer, command.metaFlags);
            if (transfer.IsWritingBack())
                accessor.Store(slot);
        }
    }
}

template <class Transfer>
void RunNestedClass(Transfer& transfer, const ScriptFieldContext& context, const ScriptFieldCommand& command,
                    ScriptFieldCursor& sub)
{
    ScriptFieldContext nested;
    // Resolving comes first for every back end, since it may create the nested object that the
    // commands then work on.
    const bool resolved = ResolveNestedContext(context, command, nested);
    // The node is opened even if the field could not be resolved; the field then appears in the
    // tree without children.
    if constexpr (kDescribing<Transfer>)
        transfer.BeginField(command.name, command.typeName != nullptr ? command.typeName : "",
                            context.instance != nullptr ? GetScriptFieldAddress(context, command) : nullptr,
                            static_cast<int32_t>(command.metaFlags));
    if constexpr (kRemapping<Transfer>)
        PushMetaFlags(transfer, command.metaFlags);
    if (resolved)
    {
        // The sub-commands were cut from the parent's cursor by the caller, so skipping them here
        // does not shift the commands that follow.
        nested.cursor = &sub;
        RunCommands(sub, transfer, nested);
    }
    // Outside the test for a resolved instance, to match the push above.
    if constexpr (kRemapping<Transfer>)
        PopMetaFlags(transfer, command.metaFlags);
    if constexpr (kDescribing<Transfer>)
        transfer.EndField();
}

template <class Transfer>
void RunCallback(Transfer& transfer, const ScriptFieldContext& context, const ScriptFieldCommand& command)
{
    // Writing runs the callbacks marked before serialization, reading those marked after it.
    // Remapping runs the former on each pass and the latter only when it writes back. Describing
    // leaves this false, so a type tree invokes neither kind.
    bool invoke = false;
    if constexpr (kWriting<Transfer>)
        invoke = command.beforeSerialize != 0;
    else if constexpr (kReading<Transfer>)
        invoke = command.afterDeserialize != 0;
    else if constexpr (kRemapping<Transfer>)
        invoke = command.beforeSerialize != 0 || (command.afterDeserialize != 0 && transfer.IsWritingBack());
    // The callback runs at its place in the list: fields handled by earlier commands are already
    // done, later ones are not.
    if (invoke)
        InvokeCallback(context, command);
}

template <class Transfer> void RunCommands(ScriptFieldCursor& cursor, Transfer& transfer, ScriptFieldContext& context)
{
    while (!cursor.AtEnd())
    {
        // The cursor is past the command before it runs, which is what TakeSubCommands relies on:
        // the sub-commands start at the cursor's current position.
        const ScriptFieldCommand& command = cursor.Next();
        switch (command.type)
        {
        case ScriptFieldCommandType::kValueField:
            if (context.instance != nullptr)
                RunValueField(transfer, context, command);
            break;
        case ScriptFieldCommandType::kNestedClass:
        {
            ScriptFieldCursor sub = TakeSubCommands(cursor, command);
            // Called without a test of the instance, because describing opens a node even then;
            // ResolveNestedContext checks for null itself.
            RunNestedClass(transfer, context, command, sub);
            break;
        }
        case ScriptFieldCommandType::kArray:
            if (context.instance != nullptr)
                RunArray(transfer, context, command);
            break;
        case ScriptFieldCommandType::kNestedArray:
        {
            // Taken before the instance is tested. If they stayed in the cursor, the loop would
            // run the element's commands as fields of the outer object, with offsets that belong
            // to another class.
            const ScriptFieldCursor sub = TakeSubCommands(cursor, command);
            if (context.instance != nullptr)
                RunNestedArray(transfer, context, command, sub);
            break;
        }
        case ScriptFieldCommandType::kCallback:
            RunCallback(transfer, context, command);
            break;
        }
    }
}

template <class Transfer>
void TransferWithList(Transfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass, MonoScriptCache* cache,
                      const ScriptFieldCoreClasses& core, ScriptFieldListKey key)
{
    // The key names the back end, so each one asks for a list of its own.
    const ScriptFieldCommandList* list = GetCachedScriptFieldCommands(cache, key, core);
    // Declared outside the branch because the cursor points into the list; it has to live until
    // RunCommands returns.
    ScriptFieldCommandList temporary;
    if (list == nullptr)
    {
        BuildScriptFieldCommands(klass, core, 0, key, temporary, false);
        list = &temporary;
    }
    ScriptFieldCursor cursor = MakeCursor(list->data(), list->size());
    ScriptFieldContext context;
    // The outermost instance is always treated as a heap object, so its own callbacks can run.
    context.heapObject = 1;
    context.instance = object;
    context.cursor = &cursor;
    RunCommands(cursor, transfer, context);
}
} // namespace

// The loop is a template private to this file, so these overloads expose it for the four transfer
// types. The caller supplies the cursor, which is left at its end, and a context with the instance
// set.
void RunScriptFieldCommands(ScriptFieldCursor& cursor, BinaryWriteTransfer& transfer, ScriptFieldContext& context)
{
    RunCommands(cursor, transfer, context);
}

void RunScriptFieldCommands(ScriptFieldCursor& cursor, BinaryReadTransfer& transfer, ScriptFieldContext& context)
{
    RunCommands(cursor, transfer, context);
}

void RunScriptFieldCommands(ScriptFieldCursor& cursor, PPtrRemapTransfer& transfer, ScriptFieldContext& context)
{
    RunCommands(cursor, transfer, context);
}

void RunScriptFieldCommands(ScriptFieldCursor& cursor, TypeTreeBuilder& transfer, ScriptFieldContext& context)
{
    RunCommands(cursor, transfer, context);
}

// Entry point for a whole script object. The overloads differ only in the key they pass on, which
// decides the command list; the cache is tried first and a temporary list serves when it has none.
void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core)
{
    TransferWithList(transfer, object, klass, cache, core, {kScriptFieldBinaryWrite, 0});
}

void TransferScriptFields(BinaryReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core)
{
    TransferWithList(transfer, object, klass, cache, core, {kScriptFieldBinaryRead, 0});
}

void TransferScriptFields(PPtrRemapTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core)
{
    // The remap key is the one whose second member is 1; the other three back ends pass 0.
    TransferWithList(transfer, object, klass, cache, core, {kScriptFieldRemap, 1});
}

void TransferScriptFields(TypeTreeBuilder& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core)
{
    TransferWithList(transfer, object, klass, cache, core, {kScriptFieldTypeTree, 0});
}
