#pragma once
// Running a script class's command list over a script object for the four back ends: binary write, binary
// read, reference remapping and type-tree building. The cursor is shared with the operations: a command that owns
// sub-commands takes them by advancing the same cursor, so the outer loop continues after them.

#include "Runtime/Mono/Serialization/ScriptFieldCommands.h"

#include <cstdint>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeBuilder;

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
void RunScriptFieldCommands(ScriptFieldCursor& cursor, PPtrRemapTransfer& transfer, ScriptFieldContext& context);
void RunScriptFieldCommands(ScriptFieldCursor& cursor, TypeTreeBuilder& transfer, ScriptFieldContext& context);

// The entries of the behaviour data transfer: the cached list of the class, or a temporary list when there
// is no cache record. The script fields follow in the same stream (or, for the type tree, as children of the
// node that is open when called), after the behaviour's own fields. core: FillScriptFieldCoreClasses of the
// runtime manager.
void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core);
void TransferScriptFields(BinaryReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core);
// Visits the object references of the script fields (GUI styles and persistent pointers) through the
// transfer's functor; new IDs and the objects they name are stored back only with the transfer's write-back.
void TransferScriptFields(PPtrRemapTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core);
// Adds the script fields' nodes to the node the builder has open.
void TransferScriptFields(TypeTreeBuilder& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                          MonoScriptCache* cache, const ScriptFieldCoreClasses& core);
