#pragma once
// Script-field command lists: for each script class and each transfer back end, a flat list of commands
// compiled once from the script host's description of the class. Nested serializable classes lie inline
// after the command that introduces them, so running a whole class is one pass over one array. The lists
// are cached on the class's MonoScriptCache and never change once published, so the loading thread and the
// main thread may run them at the same time.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

struct MonoScriptCache;
struct ScriptCoreClassTable;
class MonoManager;

// The back ends, numbered as the cache keys number them.
enum ScriptFieldBackEnd : uint8_t
{
    kScriptFieldBinaryRead = 1,
    kScriptFieldBinaryWrite = 3,
    kScriptFieldTypeTree = 6,
    kScriptFieldRemap = 7,
};

struct ScriptFieldListKey
{
    uint8_t backEnd = 0;
    uint8_t referencesOnly = 0;
    bool operator==(const ScriptFieldListKey& other) const = default;
};

// Type attribute bit of a class marked serializable, as the host carries it in the class flags.
constexpr uint32_t kScriptClassSerializable = 0x2000;
// Field attribute bits that exclude a field: static (constants are static), read-only, not serialized.
constexpr uint32_t kScriptFieldExcludedAttributes = 0xB0;
constexpr uint32_t kScriptFieldMetaFlag = 0x800;
constexpr uint32_t kScriptFieldBooleanMetaFlag = 0x100;
// Classes declared this deep or deeper keep only fields of value kinds.
constexpr int kScriptFieldMaxClassDepth = 8;

enum class ScriptFieldValueKind : uint8_t
{
    kNone,
    kByte,
    kInt,
    kFloat,
    kDouble,
    kString,
    kVector3,
    kVector2,
    kVector4,
    kRect,
    kQuaternion,
    kMatrix4x4,
    kBounds,
    kColor,
    kColor32,
    kLayerMask,
    kAnimationCurve,
    kGradient,
    kRectOffset,
    kGUIStyle,
    kPPtr,
    kNestedClass,
};

// True for the kinds whose values can hold an object reference (the only ones of a references-only list).
bool ScriptFieldValueKindHoldsReferences(ScriptFieldValueKind kind);

enum class ScriptFieldCommandType : uint8_t
{
    kValueField,
    kNestedClass,
    kArray,       // array or list of a value kind
    kNestedArray, // array or list of a nested serializable class
    kCallback,
};

struct ScriptFieldCommand
{
    ScriptFieldCommandType type = ScriptFieldCommandType::kValueField;
    ScriptFieldValueKind kind = ScriptFieldValueKind::kNone;
    ScriptingFieldPtr field = nullptr;
    // Callback commands: the method to invoke in place of the field.
    ScriptingHostMethodPtr method = nullptr;
    uint8_t beforeSerialize = 0;
    uint8_t afterDeserialize = 0;
    const char* name = nullptr;
    // The declared class's name without its namespace.
    const char* typeName = nullptr;
    ScriptingClassPtr declaredClass = nullptr;
    uint8_t declaredKind = 0;
    // Counted from the start of a heap object, header included.
    size_t offset = 0;
    uint32_t metaFlags = 0;
    // The field's class, or for an array or list field the element class.
    ScriptingClassPtr valueClass = nullptr;
    uint8_t valueKind = 0;
    // Arrays of nested classes: the element class's name without its namespace.
    const char* elementTypeName = nullptr;
    // Nested classes and arrays of them: the count of commands directly following that belong to this one.
    uint32_t subCommandCount = 0;
};

using ScriptFieldCommandList = core::vector<ScriptFieldCommand, kMemScriptManager>;

// The engine script classes the builder recognises by identity, and the modules whose classes may be
// nested serializable classes.
struct ScriptFieldCoreClasses
{
    ScriptingClassPtr monoBehaviour = nullptr, scriptableObject = nullptr, systemObject = nullptr,
                      multicastDelegate = nullptr, engineObject = nullptr, serializeField = nullptr,
                      serializePrivateVariables = nullptr, iSerializationCallbackReceiver = nullptr;
    ScriptingClassPtr vector3 = nullptr, vector2 = nullptr, vector4 = nullptr, rect = nullptr, quaternion = nullptr,
                      matrix4x4 = nullptr, bounds = nullptr, color = nullptr, color32 = nullptr, layerMask = nullptr,
                      animationCurve = nullptr, gradient = nullptr, rectOffset = nullptr, guiStyle = nullptr;
    const scripthost::HostModule* coreLibrary = nullptr;
    core::vector<const scripthost::HostModule*, kMemScriptManager> loadedModules;
};

// From the manager's core table and its loaded assembly images.
void FillScriptFieldCoreClasses(ScriptFieldCoreClasses& out, MonoManager& manager);

// Appends the commands of the class to the list.
void BuildScriptFieldCommands(ScriptingClassPtr klass, const ScriptFieldCoreClasses& core, int depth,
                              ScriptFieldListKey key, ScriptFieldCommandList& list, bool basePass);
bool IsSerializableNestedClass(ScriptingClassPtr klass, const ScriptFieldCoreClasses& core);

// The cached table of a script class: fixed room for seven lists, four made at creation.
struct ScriptFieldCommandCache
{
    static constexpr int kMaxEntries = 7;
    struct Entry
    {
        ScriptFieldListKey key;
        ScriptFieldCommandList commands;
    };
    int32_t count = 0;
    Entry entries[kMaxEntries];
};

// The cached list of the key, building and publishing the table on first use; null when there is no cache
// record or no entry has the key. The first overload takes the core classes from the runtime manager.
const ScriptFieldCommandList* GetCachedScriptFieldCommands(MonoScriptCache* cache, ScriptFieldListKey key);
const ScriptFieldCommandList* GetCachedScriptFieldCommands(MonoScriptCache* cache, ScriptFieldListKey key,
                                                           const ScriptFieldCoreClasses& core);
// Frees a table made by GetCachedScriptFieldCommands (the cache record's release hook).
void FreeScriptFieldCommandCache(void* table);
