#pragma once
// Running a script class's command list over a script object for the binary write and binary read back
// ends. The cursor is shared with the operations: a command that owns sub-commands takes them by advancing
// the same cursor, so the outer loop continues after them.

#include "Runtime/Mono/Serialization/ScriptFieldCommands.h"

#include <cstdint>

class BinaryReadTransfer;
class BinaryWriteTransfer;

struct ScriptFieldCursor
{
    const ScriptFieldCommand* first = nullptr;
    const ScriptFieldCommand* current = nullptr;
    const ScriptFieldCommand* end = nullptr;
    size_t left = 0;

    bool AtEnd() const { return current == end; }
    // The next command; the cursor moves past it.
    const ScriptFieldCommand& Next();
    // Moves past count commands (clamped to the end).
    void Skip(size_t count);
};

struct ScriptFieldContext
{
    // 1: instance is a script object on the heap; 0: a value embedded in another object or an array.
    uint8_t heapObject = 1;
    void* instance = nullptr;
    ScriptingClassPtr klass = nullptr;
    ScriptFieldCursor* cursor = nullptr;
};

// The field's address within the context's object or embedded value.
void* GetScriptFieldAddress(const ScriptFieldContext& context, const ScriptFieldCommand& command);

void RunScriptFieldCommands(ScriptFieldCursor& cursor, BinaryWriteTransfer& transfer, ScriptFieldContext& context);
void RunScriptFieldCommands(ScriptFieldCursor& cursor, BinaryReadTransfer& transfer, ScriptFieldContext& context);

// The entries of the behaviour data transfer: the cached list of the class, or a temporary list when there
// is no cache record.
void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core);
void TransferScriptFields(BinaryReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core);
