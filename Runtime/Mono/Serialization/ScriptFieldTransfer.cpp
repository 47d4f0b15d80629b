#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

const ScriptFieldCommand& ScriptFieldCursor::Next()
{
    const ScriptFieldCommand& command = *current;
    ++current;
    --left;
    return command;
}

void ScriptFieldCursor::Skip(size_t count)
{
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
ScriptFieldCursor MakeCursor(const ScriptFieldCommand* first, size_t count)
{
    ScriptFieldCursor cursor;
    cursor.first = first;
    cursor.current = first;
    cursor.end = first + count;
    cursor.left = count;
    return cursor;
}

// The context of a nested class field: a struct lies inside its parent; a class field holds an object,
// created and stored when it is null, so every reachable serializable class field ends up filled.
bool ResolveNestedContext(const ScriptFieldContext& parent, const ScriptFieldCommand& command,
                          ScriptFieldContext& nested)
{
    nested.cursor = parent.cursor;
    if (command.declaredKind == scripthost::kTypeValueType)
    {
        nested.heapObject = 0;
        nested.instance = GetScriptFieldAddress(parent, command);
        nested.klass = command.declaredClass;
        return true;
    }
    if (parent.heapObject == 0 || parent.instance == nullptr)
        return false;
    ScriptingObjectPtr object =
        GetOrCreateScriptFieldObject(static_cast<ScriptingObjectPtr>(parent.instance), command.field, 1);
    if (object == nullptr)
        return false;
    nested.heapObject = 1;
    nested.instance = object;
    nested.klass = nullptr;
    return true;
}

void InvokeCallback(const ScriptFieldContext& context, const ScriptFieldCommand& command)
{
    if (context.heapObject == 0 || context.instance == nullptr || command.method == nullptr ||
        command.method->thunk == nullptr)
        return;
    // A script exception from the callback is logged and the run goes on with the remaining commands.
    ScriptingExceptionPtr exception = nullptr;
    scripthost::Invoke(command.method, static_cast<ScriptingObjectPtr>(context.instance), nullptr, &exception);
    if (exception != nullptr)
        LogScriptException(exception, 0, nullptr);
}

// Strings: a 32-bit byte length, the UTF-8 bytes, then alignment. A null string is written as the empty
// string; reading always leaves a string in the field (the empty one when the bytes are no UTF-8).
void TransferString(BinaryWriteTransfer& transfer, void* address)
{
    const core::string utf8 = ScriptingStringToStdString(*static_cast<ScriptingStringPtr*>(address));
    transfer.TransferBasicData(static_cast<uint32_t>(utf8.size()));
    if (!utf8.empty())
        transfer.WriteDirect(utf8.data(), utf8.size());
    transfer.Align();
}

void TransferString(BinaryReadTransfer& transfer, void* address)
{
    uint32_t length = 0;
    if (!transfer.ReadAndCheckCount(length, 1))
        length = 0;
    core::vector<char, kMemScriptManager> bytes(length);
    if (length != 0)
        transfer.ReadDirect(bytes.data(), length);
    transfer.Align();
    ScriptingStringPtr string = CreateScriptingStringFromUtf8Len(bytes.data(), static_cast<int>(length));
    if (string == nullptr)
        string = CreateScriptingString("");
    *static_cast<ScriptingStringPtr*>(address) = string;
}

template <class Transfer> void WriteOrReadValue(Transfer& transfer, const ScriptFieldCommand& command, void* address)
{
    switch (command.kind)
    {
    case ScriptFieldValueKind::kByte:
        transfer.TransferBasicData(*static_cast<uint8_t*>(address));
        transfer.Align();
        break;
    case ScriptFieldValueKind::kInt:
        transfer.TransferBasicData(*static_cast<int32_t*>(address));
        break;
    case ScriptFieldValueKind::kFloat:
        transfer.TransferBasicData(*static_cast<float*>(address));
        break;
    case ScriptFieldValueKind::kDouble:
        transfer.TransferBasicData(*static_cast<double*>(address));
        break;
    case ScriptFieldValueKind::kString:
        TransferString(transfer, address);
        break;
    default:
        // The other value kinds have their own operations.
        break;
    }
}

size_t PlainElementSize(ScriptFieldValueKind kind)
{
    switch (kind)
    {
    case ScriptFieldValueKind::kByte:
        return 1;
    case ScriptFieldValueKind::kInt:
    case ScriptFieldValueKind::kFloat:
        return 4;
    case ScriptFieldValueKind::kDouble:
        return 8;
    default:
        return 0;
    }
}

// Arrays of numbers: a 32-bit count, then the elements as one block; byte arrays align after the block.
// A null array field is written as count 0 and left null.
void WriteNumberArray(BinaryWriteTransfer& transfer, const ScriptFieldCommand& command, void* address)
{
    const size_t elementSize = PlainElementSize(command.kind);
    ScriptingArrayPtr array = *static_cast<ScriptingArrayPtr*>(address);
    const int32_t count = array != nullptr ? array->GetLength() : 0;
    transfer.TransferBasicData(static_cast<uint32_t>(count));
    if (count > 0)
    {
        if (array->GetElementSize() == elementSize)
            transfer.WriteDirect(array->GetData(), elementSize * static_cast<size_t>(count));
        else
        {
            // Element storage of another width: write each element's low bytes, zero-extended.
            const size_t copied = std::min(elementSize, array->GetElementSize());
            for (int32_t i = 0; i < count; ++i)
            {
                uint8_t element[8] = {};
                std::memcpy(element, array->ElementAddress(i), copied);
                transfer.WriteDirect(element, elementSize);
            }
        }
    }
    if (command.kind == ScriptFieldValueKind::kByte)
        transfer.Align();
}

// The count is checked against the bytes left before anything is allocated; the managed array is reused
// when its length already matches, else a new one of the element class replaces it in the field.
void ReadNumberArray(BinaryReadTransfer& transfer, const ScriptFieldCommand& command, void* address)
{
    const size_t elementSize = PlainElementSize(command.kind);
    uint32_t count = 0;
    if (!transfer.ReadAndCheckCount(count, elementSize))
        count = 0;
    core::vector<uint8_t, kMemScriptManager> block(static_cast<size_t>(count) * elementSize);
    if (!block.empty())
        transfer.ReadDirect(block.data(), block.size());
    if (command.kind == ScriptFieldValueKind::kByte)
    {
        transfer.Align();
        // A boolean element is 0 or 1 whatever byte was stored.
        if (command.valueKind == scripthost::kTypeBoolean)
            for (uint8_t& byte : block)
                byte = byte != 0 ? 1 : 0;
    }
    ScriptingArrayPtr& slot = *static_cast<ScriptingArrayPtr*>(address);
    ScriptingArrayPtr array = slot;
    if (array == nullptr || array->GetLength() != static_cast<int32_t>(count))
        array = CreateScriptingArray(command.valueClass, static_cast<int32_t>(count));
    if (array == nullptr)
        return;
    if (array->GetElementSize() == elementSize)
    {
        if (!block.empty())
            std::memcpy(array->GetData(), block.data(), block.size());
    }
    else
    {
        const size_t copied = std::min(elementSize, array->GetElementSize());
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(array->ElementAddress(static_cast<int32_t>(i)), block.data() + i * elementSize, copied);
    }
    slot = array;
}

template <class Transfer> void RunCommands(ScriptFieldCursor& cursor, Transfer& transfer, ScriptFieldContext& context)
{
    constexpr bool kWriting = std::is_same_v<Transfer, BinaryWriteTransfer>;
    while (!cursor.AtEnd())
    {
        const ScriptFieldCommand& command = cursor.Next();
        switch (command.type)
        {
        case ScriptFieldCommandType::kValueField:
            WriteOrReadValue(transfer, command, GetScriptFieldAddress(context, command));
            break;
        case ScriptFieldCommandType::kNestedClass:
        {
            ScriptFieldContext nested;
            ScriptFieldCursor sub = MakeCursor(cursor.current, std::min<size_t>(command.subCommandCount, cursor.left));
            cursor.Skip(command.subCommandCount);
            if (ResolveNestedContext(context, command, nested))
            {
                nested.cursor = &sub;
                RunCommands(sub, transfer, nested);
            }
            break;
        }
        case ScriptFieldCommandType::kCallback:
            if ((kWriting && command.beforeSerialize != 0) || (!kWriting && command.afterDeserialize != 0))
                InvokeCallback(context, command);
            break;
        case ScriptFieldCommandType::kArray:
            // Plain arrays of numbers; lists and the other element kinds have their own operations.
            if (command.declaredKind == scripthost::kTypeSzArray && PlainElementSize(command.kind) != 0)
            {
                if constexpr (kWriting)
                    WriteNumberArray(transfer, command, GetScriptFieldAddress(context, command));
                else
                    ReadNumberArray(transfer, command, GetScriptFieldAddress(context, command));
            }
            break;
        case ScriptFieldCommandType::kNestedArray:
            // Arrays and lists have their own operations; their sub-commands belong to them.
            cursor.Skip(command.subCommandCount);
            break;
        }
    }
}

template <class Transfer>
void TransferWithList(Transfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass, MonoScriptCache* cache,
                      const ScriptFieldCoreClasses& core, ScriptFieldListKey key)
{
    const ScriptFieldCommandList* list = GetCachedScriptFieldCommands(cache, key, core);
    ScriptFieldCommandList temporary;
    if (list == nullptr)
    {
        BuildScriptFieldCommands(klass, core, 0, key, temporary, false);
        list = &temporary;
    }
    ScriptFieldCursor cursor = MakeCursor(list->data(), list->size());
    ScriptFieldContext context;
    context.heapObject = 1;
    context.instance = object;
    context.cursor = &cursor;
    RunCommands(cursor, transfer, context);
}
} // namespace

void RunScriptFieldCommands(ScriptFieldCursor& cursor, BinaryWriteTransfer& transfer, ScriptFieldContext& context)
{
    RunCommands(cursor, transfer, context);
}

void RunScriptFieldCommands(ScriptFieldCursor& cursor, BinaryReadTransfer& transfer, ScriptFieldContext& context)
{
    RunCommands(cursor, transfer, context);
}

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
