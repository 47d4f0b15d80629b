/*
 * Compiles the fields of a script class into flat command lists and caches one set of lists per
 * class. For each key, the builder walks the class hierarchy from base to derived, filters each
 * field by its attributes and type, classifies what is left into a value kind, and appends a
 * command. Nested classes recurse into a list of their own that is then spliced in behind their
 * command. The finished table is published through an atomic pointer on the class's cache record,
 * so it must be complete before that step and stay unchanged after it.
 */
#include "Runtime/Mono/Serialization/ScriptFieldCommands.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptCoreClassTable.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

using scripthost::HostClass;
using scripthost::HostField;

namespace
{
// The builder's view of one field while a list is built.
struct ScriptFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    // The class of the declared type; for an array or list field this is the container, not the
    // element.
    ScriptingClassPtr valueClass = nullptr;
    uint8_t kind = 0;
    uint16_t attributes = 0;
    const char* name = nullptr;
    ScriptFieldListKey key;
    // Reset by IsSerializableScriptField for each field; the boolean bit is added later, on a
    // copy.
    uint32_t metaFlags = 0;
    // Zero for the script class itself and one more for each nested class entered. Base classes
    // share the depth of the class that derives from them.
    int depth = 0;
};

// False when either side is null, so a core class that was not found just switches off the rule
// that asks about it.
bool IsSubclass(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && klass->IsSubclassOf(base, false);
}

bool IsArrayOrList(ScriptingClassPtr declared, uint8_t kind)
{
    return kind == scripthost::kTypeSzArray || IsGenericListClass(declared);
}

// The element class of an array class, or of a list's item array.
ScriptingClassPtr GetArrayOrListElementClass(ScriptingClassPtr declared, uint8_t kind)
{
    if (declared == nullptr)
        return nullptr;
    if (kind == scripthost::kTypeSzArray)
        return declared->elementClass;
    // A list is described through its backing array field: the class of that field is an array
    // class, whose element class is the list's item type.
    ScriptingFieldPtr items = GetListItemsField(declared);
    if (items == nullptr || items->type.klass == nullptr)
        return nullptr;
    return items->type.klass->elementClass;
}

// Gives an array element the sort of kind code that a field carries in its type, so ClassifyValue
// can serve both. Null yields 0.
uint8_t KindOfClass(ScriptingClassPtr klass)
{
    // The host's string class carries the class code; elements of string arrays are strings.
    if (klass == &scripthost::ClassOf<scripthost::ManagedString>())
        return scripthost::kTypeString;
    return klass != nullptr ? static_cast<uint8_t>(klass->primitiveCode) : 0;
}

void ReportUnsupportedEnum(ScriptingClassPtr declaredType, const ScriptFieldInfo& info)
{
    const char* declaringName =
        info.field != nullptr && info.field->parent != nullptr ? info.field->parent->name.c_str() : "";
    core::string message =
        FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                     declaredType != nullptr ? declaredType->name.c_str() : "", info.name, declaringName);
    ErrorString(message.c_str());
}

// The value kind of a field or array element by its kind code, then by its class. kNestedClass means the
// nested-class rule decides; kNone that it is not serialized. declaredType names the type in the enum report.
ScriptFieldValueKind ClassifyValue(uint8_t kind, ScriptingClassPtr klass, ScriptingClassPtr declaredType,
                                   const ScriptFieldInfo& info, const ScriptFieldCoreClasses& core)
{
    // These codes settle the kind alone. Value types and classes go on to the identity checks
    // below, and any other code, such as a 64-bit integer, drops the field without a message.
    switch (kind)
    {
    case scripthost::kTypeBoolean:
    case scripthost::kTypeU1:
        return ScriptFieldValueKind::kByte;
    case scripthost::kTypeI4:
        return ScriptFieldValueKind::kInt;
    case scripthost::kTypeR4:
        return ScriptFieldValueKind::kFloat;
    case scripthost::kTypeR8:
        return ScriptFieldValueKind::kDouble;
    case scripthost::kTypeString:
        return ScriptFieldValueKind::kString;
    case scripthost::kTypeValueType:
    case scripthost::kTypeClass:
        break;
    default:
        return ScriptFieldValueKind::kNone;
    }
    if (klass == nullptr)
        return ScriptFieldValueKind::kNone;

    struct EngineValueClass
    {
        ScriptingClassPtr klass;
        ScriptFieldValueKind kind;
    };
    const EngineValueClass valueClasses[] = {
        {core.vector3, ScriptFieldValueKind::kVector3},       {core.vector2, ScriptFieldValueKind::kVector2},
        {core.vector4, ScriptFieldValueKind::kVector4},       {core.rect, ScriptFieldValueKind::kRect},
        {core.quaternion, ScriptFieldValueKind::kQuaternion}, {core.matrix4x4, ScriptFieldValueKind::kMatrix4x4},
        {core.bounds, ScriptFieldValueKind::kBounds},         {core.color, ScriptFieldValueKind::kColor},
        {core.color32, ScriptFieldValueKind::kColor32},       {core.layerMask, ScriptFieldValueKind::kLayerMask},
    };
    // The null test keeps an engine class that was not found from taking part in the match. These
    // checks come before the nested-class fallback, so a vector gets its own kind instead of being
    // taken apart field by field.
    for (const EngineValueClass& entry : valueClasses)
        if (entry.klass != nullptr && klass == entry.klass)
            return entry.kind;

    // An enum is stored as its underlying number: one based on int becomes kInt and one based on
    // byte becomes kByte. Other underlying types are reported.
    if (klass->IsEnum())
    {
        if (klass->enumUnderlyingType == scripthost::kTypeI4)
            return ScriptFieldValueKind::kInt;
        if (klass->enumUnderlyingType == scripthost::kTypeU1)
            return ScriptFieldValueKind::kByte;
        ReportUnsupportedEnum(declaredType, info);
        return ScriptFieldValueKind::kNestedClass;
    }

    const EngineValueClass referenceClasses[] = {
        {core.animationCurve, ScriptFieldValueKind::kAnimationCurve},
        {core.gradient, ScriptFieldValueKind::kGradient},
        {core.rectOffset, ScriptFieldValueKind::kRectOffset},
        {core.guiStyle, ScriptFieldValueKind::kGUIStyle},
    };
    for (const EngineValueClass& entry : referenceClasses)
        if (entry.klass != nullptr && klass == entry.klass)
            return entry.kind;

    // Must come before the nested-class fallback: an engine object is written as a reference,
    // whereas a nested class is written inline by value.
    if (kind == scripthost::kTypeClass && IsSubclass(klass, core.engineObject))
        return ScriptFieldValueKind::kPPtr;
    return ScriptFieldValueKind::kNestedClass;
}

// Decides whether a field takes part at all, before its value kind is known. The rejections come
// first, so neither public access nor an attribute can bring back a static field or a delegate.
bool IsSerializableScriptField(ScriptingClassPtr declaringClass, ScriptFieldInfo& info,
                               const ScriptFieldCoreClasses& core)
{
    info.metaFlags = kScriptFieldMetaFlag;
    // One matching bit is enough. A public static field has attributes 0x16, and 0x16 & 0xB0 is
    // 0x10, so it is left out; a plain public field has 0x06, which gives 0 and passes.
    if ((info.attributes & kScriptFieldExcludedAttributes) != 0)
        return false;
    ScriptingClassPtr declared = info.field->type.klass;
    if (info.kind == scripthost::kTypeClass)
    {
        if (IsSubclass(declared, core.multicastDelegate))
            return false;
        // A plain class holding a field of its own type would be expanded inside itself again and
        // again. Engine object classes are exempt because such a field is only a reference. Longer
        // cycles, such as A holding B holding A, are not caught here and end at the depth limit
        // below.
        if (declared == declaringClass && !IsSubclass(declaringClass, core.engineObject))
            return false;
    }
    // This bounds the recursion. At depth 8 class fields, arrays and lists are dropped, while
    // numbers, strings and structs are kept; a struct cannot contain itself by value, so structs
    // alone cannot recurse without end.
    if (info.depth >= kScriptFieldMaxClassDepth &&
        (info.kind == scripthost::kTypeClass || IsArrayOrList(declared, info.kind)))
        return false;
    if (info.name == nullptr || std::strchr(info.name, '.') != nullptr)
        return false;
    if (IsPublicScriptingField(info.attributes))
        return true;
    // The attribute is looked for on the class that declares the field, so a derived class
    // carrying it does not expose the private fields of its base.
    if (core.serializePrivateVariables != nullptr &&
        ScriptingClassHasAttribute(declaringClass, core.serializePrivateVariables))
        return true;
    return core.serializeField != nullptr && ScriptingFieldHasAttribute(info.field, core.serializeField);
}

// Name pointers are borrowed from the host's field and class records, not copied, so a command is
// usable only while those records live.
ScriptFieldCommand MakeFieldCommand(const ScriptFieldInfo& info, ScriptFieldCommandType type, ScriptFieldValueKind kind,
                                    ScriptingClassPtr valueClass)
{
    ScriptFieldCommand command;
    command.type = type;
    command.kind = kind;
    command.field = info.field;
    command.name = info.field->name.c_str();
    ScriptingClassPtr declared = info.field->type.klass;
    command.typeName = declared != nullptr ? declared->name.c_str() : "";
    command.declaredClass = declared;
    command.declaredKind = info.kind;
    command.offset = info.field->offset;
    command.metaFlags = info.metaFlags;
    command.valueClass = valueClass;
    // For arrays and lists this describes the element, while declaredKind above describes the
    // container.
    command.valueKind = KindOfClass(valueClass);
    return command;
}

// Builds the nested class into its own list and lays it inline after the command that introduces it.
void AppendNestedCommands(ScriptFieldCommand command, ScriptingClassPtr nestedClass, const ScriptFieldInfo& info,
                          const ScriptFieldCoreClasses& core, ScriptFieldCommandList& list)
{
    if (!IsSerializableNestedClass(nestedClass, core))
        return;
    ScriptFieldCommandList nested;
    // The nested class is built as a full class, not a base pass, so its own serialization
    // callbacks are included.
    BuildScriptFieldCommands(nestedClass, core, info.depth + 1, info.key, nested, false);
    // In a references-only list, a nested class that contributes nothing vanishes together with
    // its command. Callback commands are added whatever the key, so a class with callbacks still
    // counts as non-empty. In the other lists an empty nested class keeps its command with a count
    // of 0.
    if (info.key.referencesOnly != 0 && nested.empty())
        return;
    // Counts all descendants, not just direct fields. If the class has one int and one nested
    // class with two floats, the inner command gets 2 and this one gets 1 + 1 + 2 = 4, so skipping
    // that many commands lands on the next sibling.
    command.subCommandCount = static_cast<uint32_t>(nested.size());
    list.push_back(command);
    list.insert(list.end(), nested.begin(), nested.end());
}

// Adds the command for a field that is neither array nor list; a field without a usable kind adds
// nothing.
void AddScriptFieldCommand(const ScriptFieldInfo& info, const ScriptFieldCoreClasses& core,
                           ScriptFieldCommandList& list)
{
    ScriptFieldInfo adjusted = info;
    if (info.kind == scripthost::kTypeBoolean)
        adjusted.metaFlags |= kScriptFieldBooleanMetaFlag;
    ScriptFieldValueKind kind = ClassifyValue(info.kind, info.valueClass, info.valueClass, info, core);
    if (kind == ScriptFieldValueKind::kNone)
        return;
    if (kind == ScriptFieldValueKind::kNestedClass)
    {
        // The nested-class rule gets the last word inside AppendNestedCommands, so the command
        // made here may still be discarded.
        AppendNestedCommands(MakeFieldCommand(adjusted, ScriptFieldCommandType::kNestedClass, kind, info.valueClass),
                             info.valueClass, adjusted, core, list);
        return;
    }
    if (info.key.referencesOnly != 0 && !ScriptFieldValueKindHoldsReferences(kind))
        return;
    list.push_back(MakeFieldCommand(adjusted, ScriptFieldCommandType::kValueField, kind, info.valueClass));
}

// Classifies the element instead of the container and records it in the command. When the element
// class cannot be found, the field is dropped.
void AddScriptArrayFieldCommand(const ScriptFieldInfo& info, const ScriptFieldCoreClasses& core,
                                ScriptFieldCommandList& list)
{
    ScriptingClassPtr elementClass = GetArrayOrListElementClass(info.valueClass, info.kind);
    if (elementClass == nullptr)
        return;
    uint8_t elementKind = KindOfClass(elementClass);
    // Arrays of arrays, lists of lists and arrays of lists are not serialized.
    if (elementKind == scripthost::kTypeSzArray || IsGenericListClass(elementClass))
        return;
    ScriptFieldInfo adjusted = info;
    // The flag follows the element type, so a bool array ends up with 0x800 | 0x100 = 0x900, just
    // like a single bool.
    if (elementKind == scripthost::kTypeBoolean)
        adjusted.metaFlags |= kScriptFieldBooleanMetaFlag;
    // The container class is passed as the declared type, so an enum report names the array or
    // list and not its element.
    ScriptFieldValueKind kind = ClassifyValue(elementKind, elementClass, info.valueClass, info, core);
    if (kind == ScriptFieldValueKind::kNone)
        return;
    if (kind == ScriptFieldValueKind::kNestedClass)
    {
        ScriptFieldCommand command =
            MakeFieldCommand(adjusted, ScriptFieldCommandType::kNestedArray, kind, elementClass);
        command.elementTypeName = elementClass->name.c_str();
        AppendNestedCommands(command, elementClass, adjusted, core, list);
        return;
    }
    if (info.key.referencesOnly != 0 && !ScriptFieldValueKindHoldsReferences(kind))
        return;
    list.push_back(MakeFieldCommand(adjusted, ScriptFieldCommandType::kArray, kind, elementClass));
}

// The class's implementation, its own or inherited, of a parameterless callback method.
ScriptingHostMethodPtr FindCallbackMethod(ScriptingClassPtr klass, const char* name)
{
    // Starts at the most derived class, so an override wins over the inherited method. A static or
    // abstract match is passed over and the search goes on in the parent.
    for (ScriptingClassPtr c = klass; c != nullptr; c = c->parent)
        if (ScriptingHostMethodPtr method = c->FindMethod(name, 0))
            if (!method->isStatic && !method->isAbstract)
                return method;
    return nullptr;
}

// The class must not be null. Adds nothing for value types, for classes without the callback
// interface, or when no callable method is found.
void AppendCallbackCommand(ScriptingClassPtr klass, const ScriptFieldCoreClasses& core, bool before,
                           ScriptFieldCommandList& list)
{
    if (klass->IsValueType() || core.iSerializationCallbackReceiver == nullptr ||
        !klass->IsSubclassOf(core.iSerializationCallbackReceiver, true))
        return;
    ScriptingHostMethodPtr method = FindCallbackMethod(klass, before ? "OnBeforeSerialize" : "OnAfterDeserialize");
    if (method == nullptr)
        return;
    // The field, name and class pointers stay null here, so whoever runs the list must look at the
    // command type before using them.
    ScriptFieldCommand command;
    command.type = ScriptFieldCommandType::kCallback;
    command.method = method;
    command.beforeSerialize = before ? 1 : 0;
    command.afterDeserialize = before ? 0 : 1;
    list.push_back(command);
}

// Expects a fresh table with a count of 0. All four entries are made even for a null class, so a
// lookup then finds an empty list instead of null.
void BuildTable(ScriptFieldCommandCache& table, ScriptingClassPtr klass, const ScriptFieldCoreClasses& core)
{
    // Only the remap list is restricted to references. A key must match in both parts, so asking
    // for the remap back end with referencesOnly 0 finds no entry.
    const ScriptFieldListKey keys[] = {
        {kScriptFieldBinaryRead, 0}, {kScriptFieldBinaryWrite, 0}, {kScriptFieldTypeTree, 0}, {kScriptFieldRemap, 1}};
    for (const ScriptFieldListKey& key : keys)
    {
        ScriptFieldCommandList temporary;
        if (klass != nullptr)
            BuildScriptFieldCommands(klass, core, 0, key, temporary, false);
        ScriptFieldCommandCache::Entry& entry = table.entries[table.count++];
        entry.key = key;
        // Cached lists are trimmed to their length.
        entry.commands.reserve(temporary.size());
        entry.commands.assign(temporary.begin(), temporary.end());
    }
}
} // namespace

// A GUI style counts because it holds background textures and a font. Nested classes are not
// listed, as they are judged by what their own list contains.
bool ScriptFieldValueKindHoldsReferences(ScriptFieldValueKind kind)
{
    return kind == ScriptFieldValueKind::kGUIStyle || kind == ScriptFieldValueKind::kPPtr;
}

void FillScriptFieldCoreClasses(ScriptFieldCoreClasses& out, MonoManager& manager)
{
    const ScriptCoreClassTable& table = manager.GetCoreClassTable();
    out.monoBehaviour = table.monoBehaviour;
    out.scriptableObject = table.scriptableObject;
    out.systemObject = table.systemObject;
    out.multicastDelegate = table.multicastDelegate;
    out.engineObject = table.engineObject;
    out.serializeField = table.serializeField;
    out.serializePrivateVariables = table.serializePrivateVariables;
    out.iSerializationCallbackReceiver = table.iSerializationCallbackReceiver;
    out.vector3 = table.vector3;
    out.vector2 = table.vector2;
    out.vector4 = table.vector4;
    out.rect = table.rect;
    out.quaternion = table.quaternion;
    out.matrix4x4 = table.matrix4x4;
    out.bounds = table.bounds;
    out.color = table.color;
    out.color32 = table.color32;
    out.layerMask = table.layerMask;
    out.animationCurve = table.animationCurve;
    out.gradient = table.gradient;
    out.rectOffset = table.rectOffset;
    out.guiStyle = table.guiStyle;
    out.coreLibrary = scripthost::GetImageModule(scripthost::GetCoreLibraryImage());
    // Cleared first so that filling the same structure again does not pile up duplicates.
    out.loadedModules.clear();
    const int count = static_cast<int>(manager.GetAssemblyNames().size());
    // An assembly without an image is skipped.
    for (int i = 0; i < count; ++i)
        if (ScriptingImagePtr image = manager.GetAssemblyImage(i))
            out.loadedModules.push_back(scripthost::GetImageModule(image));
}

// A class may be laid inline only if it is marked serializable, is concrete and not generic, and
// comes from one of the manager's assemblies.
bool IsSerializableNestedClass(ScriptingClassPtr klass, const ScriptFieldCoreClasses& core)
{
    if (klass == nullptr || (klass->flags & kScriptClassSerializable) == 0)
        return false;
    if ((klass->flags & (scripthost::kClassAbstract | scripthost::kClassInterface | scripthost::kClassGeneric)) != 0)
        return false;
    // Core library classes are refused even when they carry the serializable flag, which many of
    // them do.
    if (klass->module == nullptr || klass->module == core.coreLibrary)
        return false;
    return std::find(core.loadedModules.begin(), core.loadedModules.end(), klass->module) != core.loadedModules.end();
}

// Appends in the order before-callback, base fields, own fields, after-callback. For a class B
// deriving from A, which derives from the behaviour base, this gives B's before-callback, A's
// fields, B's fields and B's after-callback. The base pass leaves callbacks out so that they
// appear once, resolved on the most derived class.
void BuildScriptFieldCommands(ScriptingClassPtr klass, const ScriptFieldCoreClasses& core, int depth,
                              ScriptFieldListKey key, ScriptFieldCommandList& list, bool basePass)
{
    if (klass == nullptr)
        return;
    if (!basePass)
        AppendCallbackCommand(klass, core, true, list);

    ScriptingClassPtr parent = klass->parent;
    // The walk up stops below the engine's script base classes and the root object class, so their
    // fields do not enter the list.
    if (parent != nullptr && parent != core.monoBehaviour && parent != core.scriptableObject &&
        parent != core.systemObject)
        BuildScriptFieldCommands(parent, core, depth, key, list, true);

    // Taken by reference because the commands keep the field's address; a copy would leave them
    // pointing at a dead local.
    for (const HostField& field : klass->fields)
    {
        ScriptFieldInfo info;
        info.field = &field;
        info.valueClass = field.type.klass;
        info.kind = static_cast<uint8_t>(field.type.code);
        info.attributes = static_cast<uint16_t>(field.flags);
        info.name = field.name.c_str();
        info.key = key;
        info.depth = depth;
        if (!IsSerializableScriptField(klass, info, core))
            continue;
        // Lists must be recognised before classification, or they would be handled as ordinary
        // classes.
        if (IsArrayOrList(info.valueClass, info.kind))
            AddScriptArrayFieldCommand(info, core, list);
        else
            AddScriptFieldCommand(info, core, list);
    }

    if (!basePass)
        AppendCallbackCommand(klass, core, false, list);
}

void FreeScriptFieldCommandCache(void* table)
{
    if (table == nullptr)
        return;
    ScriptFieldCommandCache* cache = static_cast<ScriptFieldCommandCache*>(table);
    // The table was made by placement new in labelled memory, so it is destroyed by hand and then
    // freed under the same label.
    cache->~ScriptFieldCommandCache();
    FreeWithLabel(cache, kMemScriptManager);
}

// Takes no lock. Threads that arrive together may each build a table, but only one gets published
// and all of them return lists from that one. The returned pointer stays valid until the cache
// record releases the table.
const ScriptFieldCommandList* GetCachedScriptFieldCommands(MonoScriptCache* cache, ScriptFieldListKey key,
                                                           const ScriptFieldCoreClasses& core)
{
    if (cache == nullptr)
        return nullptr;
    std::atomic_ref<void*> slot(cache->serializationLayout);
    // Acquire pairs with the publishing exchange below, so a thread that sees the pointer also
    // sees the finished lists behind it.
    void* published = slot.load(std::memory_order_acquire);
    if (published == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(ScriptFieldCommandCache), kMemScriptManager,
                                         alignof(ScriptFieldCommandCache), "", 0);
        ScriptFieldCommandCache* table = new (memory) ScriptFieldCommandCache();
        // Filled completely before the exchange, since other threads may read the table as soon as
        // it is published.
        BuildTable(*table, cache->klass, core);
        void* expected = nullptr;
        if (slot.compare_exchange_strong(expected, table, std::memory_order_seq_cst))
        {
            std::atomic_ref<void (*)(void*)>(cache->freeSerializationLayout)
                .store(&FreeScriptFieldCommandCache, std::memory_order_release);
            published = table;
        }
        else
        {
            // Another thread published first. The failed exchange has put its table into expected,
            // so this one, which nobody else has seen, is freed and the other is used.
            FreeScriptFieldCommandCache(table);
            published = expected;
        }
    }
    const ScriptFieldCommandCache* table = static_cast<const ScriptFieldCommandCache*>(published);
    for (int i = 0; i < table->count; ++i)
        if (table->entries[i].key == key)
            return &table->entries[i].commands;
    return nullptr;
}

const ScriptFieldCommandList* GetCachedScriptFieldCommands(MonoScriptCache* cache, ScriptFieldListKey key)
{
    if (cache == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptFieldCoreClasses core;
    // Without a manager the core classes stay null and the module list empty, so a table built
    // then recognises no engine class and admits no nested class.
    if (manager != nullptr)
        FillScriptFieldCoreClasses(core, *manager);
    return GetCachedScriptFieldCommands(cache, key, core);
}
