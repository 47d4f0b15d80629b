/*
 * Turns the raw bytes behind script fields, properties and array elements into JSON values and
 * back. FieldsOf and PropertiesOf walk the class chain and list members, which Read and Write then
 * use together with a target object. Both go through an unchecked twin that finds the storage and
 * hands it to FromStorage or ToStorage, while the outer function keeps script exceptions from
 * escaping. FromStorage, FromObject and ArrayToList call one another, so an array inside an array
 * becomes a list inside a list. Writing never converts between kinds: a value that doesn't fit is
 * refused with a text built by TypeNameOf.
 */
#include "Game/Tween/Json/JsonMembers.h"

#include "Game/Tween/Json/KitLog.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <cstring>
#include <set>

namespace JsonMembers
{
// Read and Write without catching the accessors' script exceptions.
JsonValue ReadUnchecked(scripthost::ManagedObject* target, const Member& member);
bool WriteUnchecked(scripthost::ManagedObject* target, const Member& member, const JsonValue& value,
                    std::string& error);

namespace
{
using scripthost::HostClass;
using scripthost::HostType;
using scripthost::ManagedObject;
using scripthost::TypeCode;

// Access is one value spread over the masked bits, not a flag of its own, so the whole value is
// compared; a test for a common bit could let other access levels through.
bool IsPublicAccess(uint32_t access)
{
    return (access & scripthost::kFieldAccessMask) == scripthost::kFieldPublic;
}

// A filter needs at least one bit from each pair, as with reflection's binding flags: kInstance |
// kPublic takes public instance members, while kPublic alone takes nothing because the first test
// fails.
bool Passes(unsigned filter, bool isStatic, bool isPublic)
{
    if ((filter & (isStatic ? kStatic : kInstance)) == 0)
        return false;
    return (filter & (isPublic ? kPublic : kNonPublic)) != 0;
}

// The storage code of a type: an enumeration's underlying code, else the type's own.
TypeCode StorageCode(const HostType& type)
{
    // Enumerations are declared as kTypeValueType like any struct, so their width is known only
    // from the class.
    if (type.code == scripthost::kTypeValueType && type.klass != nullptr && type.klass->IsEnum())
        return type.klass->enumUnderlyingType;
    return type.code;
}

// Decides which types may reach the storage functions at all. Of the value types, date-times pass
// here and enumerations pass through their underlying code; other structs are turned away, since
// nothing below knows their size or layout.
bool IsSupported(const HostType& type)
{
    // The slot of a by-reference type holds an address instead of the value, so its bytes can't be
    // read as the type.
    if (type.byReference)
        return false;
    switch (StorageCode(type))
    {
    case scripthost::kTypeValueType:
        return IsDateTime(type);
    case scripthost::kTypeVoid:
    case scripthost::kTypePtr:
    case scripthost::kTypeEnd:
        return false;
    default:
        return true;
    }
}

// The bytes a value of the type takes in a field (0 for the types members cannot hold as values).
size_t ValueSizeOf(const HostType& type)
{
    // ToStorage clears exactly this many bytes when null is written to a value member, so a size
    // too large would wipe neighbouring fields. A byte-sized enumeration gives 1 here, by way of
    // its underlying code.
    if (IsDateTime(type))
        return sizeof(Tumblecrest::DateTime);
    switch (StorageCode(type))
    {
    case scripthost::kTypeBoolean:
    case scripthost::kTypeI1:
    case scripthost::kTypeU1:
        return 1;
    case scripthost::kTypeChar:
    case scripthost::kTypeI2:
    case scripthost::kTypeU2:
        return 2;
    case scripthost::kTypeI4:
    case scripthost::kTypeU4:
    case scripthost::kTypeR4:
        return 4;
    case scripthost::kTypeI8:
    case scripthost::kTypeU8:
    case scripthost::kTypeR8:
    case scripthost::kTypeIntPtr:
        return 8;
    default:
        return 0;
    }
}

// Copying bytes asks nothing of the storage's alignment or declared type, unlike a cast pointer; T
// must be trivially copyable.
template <class T> T Load(const void* storage)
{
    T value;
    std::memcpy(&value, storage, sizeof(T));
    return value;
}

template <class T> void Store(void* storage, T value)
{
    std::memcpy(storage, &value, sizeof(T));
}

// Classifies a reference by the object it points to, not by the declared type: strings become
// text, arrays lists, boxes the value inside them. Whatever is left stays a script object for the
// caller to take apart.
JsonValue FromObject(ManagedObject* object)
{
    if (object == nullptr)
        return {};
    const HostClass* klass = object->GetClass();
    if (auto* string = dynamic_cast<scripthost::ManagedString*>(object))
        return JsonValue(string->text);
    if (dynamic_cast<scripthost::ManagedArray*>(object) != nullptr)
        return JsonValue(ArrayToList(object));
    if (dynamic_cast<scripthost::ManagedBox*>(object) != nullptr && klass != nullptr)
    {
        // A boxed enumeration is described as kTypeValueType with its class, because that pair is
        // what FromStorage recognises as an enumeration; its primitive code would lose the class.
        const HostType boxed{klass->IsEnum() ? scripthost::kTypeValueType : klass->primitiveCode, klass};
        if (IsSupported(boxed))
            return FromStorage(boxed, scripthost::Unbox(object));
        return {};
    }
    return JsonValue(object);
}

} // namespace

bool Member::CanRead() const
{
    return field != nullptr || (property != nullptr && property->getter != nullptr);
}

bool Member::CanWrite() const
{
    // Read-only and constant fields are refused through their flags, as the bytes themselves would
    // accept a write.
    if (field != nullptr)
        return (field->flags & (scripthost::kFieldInitOnly | scripthost::kFieldLiteral)) == 0;
    return property != nullptr && property->setter != nullptr;
}

bool Member::HasPublicSetter() const
{
    // A property's isPublic can come from its getter alone, so the setter's own access is asked
    // for. For fields there is one access for both directions, and isPublic is enough.
    return field != nullptr ? CanWrite() && isPublic : property != nullptr && property->HasPublicSetter();
}

// Fields aren't checked for repeated names: when a class redeclares a base's field both are
// listed, the nearest first, so a search by name meets the derived one before the other. The
// members point into the class's own tables and are valid only while those stay in place.
std::vector<Member> FieldsOf(const HostClass* klass, unsigned filter)
{
    std::vector<Member> members;
    for (const HostClass* level = klass; level != nullptr; level = level->parent)
    {
        for (const scripthost::HostField& field : level->fields)
        {
            const bool isPublic = IsPublicAccess(field.flags);
            // Only private fields of bases are dropped. The class's own private fields, and the
            // bases' other non-public ones, still go on to the filter.
            if (level != klass && (field.flags & scripthost::kFieldAccessMask) == scripthost::kFieldPrivate)
                continue;
            if (!Passes(filter, field.IsStatic(), isPublic))
                continue;
            members.push_back({field.name, field.type, &field, nullptr, field.IsStatic(), isPublic});
        }
    }
    return members;
}

std::vector<Member> PropertiesOf(const HostClass* klass, unsigned filter)
{
    std::vector<Member> members;
    std::set<std::string> seen;
    for (const HostClass* level = klass; level != nullptr; level = level->parent)
    {
        for (const scripthost::HostProperty& property : level->properties)
        {
            // The name is recorded before the filter runs, so a property hides its namesake in a
            // base even when it is itself filtered out. With kPublic, a non-public Size in the
            // class keeps a public Size of the base off the list.
            if (!seen.insert(property.name).second)
                continue;
            // One public accessor is enough to count as public; callers that want to write should
            // ask HasPublicSetter as well.
            const bool isPublic = property.HasPublicGetter() || property.HasPublicSetter();
            if (!Passes(filter, property.isStatic, isPublic))
                continue;
            members.push_back({property.name, property.type, nullptr, &property, property.isStatic, isPublic});
        }
    }
    return members;
}

namespace
{
// The message of a script exception a member's accessor raised.
std::string MessageOf(const scripthost::ScriptExceptionThrow& thrown)
{
    if (thrown.exception == nullptr)
        return "System.Exception";
    std::string text = thrown.exception->GetClass() != nullptr ? thrown.exception->GetClass()->GetFullName() : "";
    if (thrown.exception->m_Message != nullptr)
        text += ": " + scripthost::Utf16ToUtf8(thrown.exception->m_Message->text);
    return text;
}
} // namespace

// A failed read gives the same null as a member that holds null; the log line is the only thing
// that tells them apart.
JsonValue Read(ManagedObject* target, const Member& member)
{
    // A getter's exception stays here: the codecs are called from plugin callbacks, which must not see it.
    try
    {
        return ReadUnchecked(target, member);
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        KitLog::LogText(
            scripthost::Utf8ToUtf16("JSON: member " + member.name + " could not be read: " + MessageOf(thrown)));
        return {};
    }
}

// Unlike Read, this logs nothing: the exception's text goes to the caller in error, the same way
// as a type mismatch.
bool Write(ManagedObject* target, const Member& member, const JsonValue& value, std::string& error)
{
    try
    {
        return WriteUnchecked(target, member, value, error);
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        error = MessageOf(thrown);
        return false;
    }
}

// An instance member needs a non-null target, which isn't checked here; a static field ignores the
// target and uses its own address.
JsonValue ReadUnchecked(ManagedObject* target, const Member& member)
{
    // This must come before the getter is called: it keeps structs of unknown size from being
    // written into the fixed buffer below.
    if (!IsSupported(member.type))
        return {};
    if (member.field != nullptr)
    {
        // Instance offsets count in bytes from the start of the object, hence the cast to a byte
        // pointer before adding.
        const void* storage = member.field->IsStatic()
                                  ? member.field->staticAddress
                                  : reinterpret_cast<const unsigned char*>(target) + member.field->offset;
        if (storage == nullptr)
            return {};
        return FromStorage(member.type, storage);
    }
    if (member.property == nullptr || member.property->getter == nullptr)
        return {};
    // The getter writes its result here in stored form, the same bytes a field would hold. The
    // buffer starts zeroed and is aligned for the primitives, pointers and date-times that can
    // arrive.
    alignas(16) unsigned char value[32] = {};
    member.property->getter(target, value);
    return FromStorage(member.type, value);
}

bool WriteUnchecked(ManagedObject* target, const Member& member, const JsonValue& value, std::string& error)
{
    if (!IsSupported(member.type))
    {
        error =
            "Object of type '" + TypeNameOf(value) + "' cannot be converted to type '" + TypeNameOf(member.type) + "'.";
        return false;
    }
    if (member.field != nullptr)
    {
        void* storage = member.field->IsStatic() ? member.field->staticAddress
                                                 : reinterpret_cast<unsigned char*>(target) + member.field->offset;
        return storage != nullptr && ToStorage(member.type, value, storage, error);
    }
    if (member.property == nullptr || member.property->setter == nullptr)
    {
        error = "Property set method not found.";
        return false;
    }
    // The value is converted into a local buffer first, so the setter runs only once the
    // conversion has succeeded and a mismatch leaves the object as it was.
    alignas(16) unsigned char storage[32] = {};
    if (!ToStorage(member.type, value, storage, error))
        return false;
    member.property->setter(target, storage);
    return true;
}

// The storage must hold a full value of the given type, since the type alone decides how many
// bytes are read.
JsonValue FromStorage(const HostType& type, const void* storage)
{
    // Enumerations are handled ahead of the main switch because they share kTypeValueType with
    // date-times. The underlying type decides the sign: the byte 0xFF gives -1 for kTypeI1 and 255
    // for kTypeU1.
    if (type.code == scripthost::kTypeValueType && type.klass != nullptr && type.klass->IsEnum())
    {
        int64_t number = 0;
        switch (type.klass->enumUnderlyingType)
        {
        case scripthost::kTypeI1:
            number = Load<int8_t>(storage);
            break;
        case scripthost::kTypeU1:
            number = Load<uint8_t>(storage);
            break;
        case scripthost::kTypeI2:
            number = Load<int16_t>(storage);
            break;
        case scripthost::kTypeU2:
            number = Load<uint16_t>(storage);
            break;
        case scripthost::kTypeU4:
            number = Load<uint32_t>(storage);
            break;
        case scripthost::kTypeI8:
        // Both 64-bit kinds keep their bit pattern in the signed number, so an unsigned value with
        // the top bit set shows as negative, and ToStorage writes the same bits back.
        case scripthost::kTypeU8:
            number = Load<int64_t>(storage);
            break;
        default:
            number = Load<int32_t>(storage);
            break;
        }
        return JsonEnumValue{type.klass, number};
    }
    switch (type.code)
    {
    case scripthost::kTypeBoolean:
        return Load<bool>(storage);
    case scripthost::kTypeChar:
        return Load<char16_t>(storage);
    case scripthost::kTypeI1:
        return Load<int8_t>(storage);
    case scripthost::kTypeU1:
        return Load<uint8_t>(storage);
    case scripthost::kTypeI2:
        return Load<int16_t>(storage);
    case scripthost::kTypeU2:
        return Load<uint16_t>(storage);
    case scripthost::kTypeI4:
        return Load<int32_t>(storage);
    case scripthost::kTypeU4:
        return Load<uint32_t>(storage);
    case scripthost::kTypeI8:
        return Load<int64_t>(storage);
    case scripthost::kTypeU8:
        return Load<uint64_t>(storage);
    case scripthost::kTypeR4:
        return Load<float>(storage);
    case scripthost::kTypeR8:
        return Load<double>(storage);
    case scripthost::kTypeIntPtr:
        // Native integers have no JSON kind of their own here and leave as 64-bit integers.
        return static_cast<int64_t>(Load<intptr_t>(storage));
    case scripthost::kTypeValueType:
        if (IsDateTime(type))
            return Load<Tumblecrest::DateTime>(storage);
        return {};
    default:
        // What remains is taken as a reference: the slot holds a pointer, and the object behind it
        // settles the kind. A member declared as object that holds a boxed Int32 therefore reads
        // as an Int32.
        return FromObject(Load<ManagedObject*>(storage));
    }
}

// Each check comes before the store it guards, so a false result leaves the storage untouched.
bool ToStorage(const HostType& type, const JsonValue& value, void* storage, std::string& error)
{
    const auto mismatch = [&]
    {
        error = "Object of type '" + TypeNameOf(value) + "' cannot be converted to type '" + TypeNameOf(type) + "'.";
        return false;
    };
    const TypeCode code = type.code;
    if (value.IsNull())
    {
        // As reflection stores null: a reference member is cleared, a value member takes its zero.
        if (scripthost::IsReferenceTypeCode(code))
            Store<ManagedObject*>(storage, nullptr);
        else if (const size_t size = ValueSizeOf(type))
            std::memset(storage, 0, size);
        else
            return mismatch();
        return true;
    }
    if (code == scripthost::kTypeValueType && type.klass != nullptr && type.klass->IsEnum())
    {
        const JsonEnumValue* enumValue = value.Get<JsonEnumValue>();
        // The value must carry this very enumeration class; a plain integer is refused even if it
        // equals one of the constants.
        if (enumValue == nullptr || enumValue->enumClass != type.klass)
            return mismatch();
        // Signed and unsigned kinds of one width share a store, as the casts keep the low bits.
        // For kTypeU4, 4294967295 is stored through int32_t as 0xFFFFFFFF, and FromStorage reads
        // it back as 4294967295.
        switch (type.klass->enumUnderlyingType)
        {
        case scripthost::kTypeI1:
        case scripthost::kTypeU1:
            Store<uint8_t>(storage, static_cast<uint8_t>(enumValue->value));
            break;
        case scripthost::kTypeI2:
        case scripthost::kTypeU2:
            Store<uint16_t>(storage, static_cast<uint16_t>(enumValue->value));
            break;
        case scripthost::kTypeI8:
        case scripthost::kTypeU8:
            Store<int64_t>(storage, enumValue->value);
            break;
        default:
            Store<int32_t>(storage, static_cast<int32_t>(enumValue->value));
            break;
        }
        return true;
    }
    // The argument only names the type. The held kind must match it exactly, with no widening: an
    // Int32 value 5 is refused by an Int64 member.
    const auto store = [&](auto typed)
    {
        using T = decltype(typed);
        const T* held = value.Get<T>();
        if (held == nullptr)
            return mismatch();
        Store<T>(storage, *held);
        return true;
    };
    switch (code)
    {
    case scripthost::kTypeBoolean:
        return store(bool{});
    case scripthost::kTypeChar:
        return store(char16_t{});
    case scripthost::kTypeI1:
        return store(int8_t{});
    case scripthost::kTypeU1:
        return store(uint8_t{});
    case scripthost::kTypeI2:
        return store(int16_t{});
    case scripthost::kTypeU2:
        return store(uint16_t{});
    case scripthost::kTypeI4:
        return store(int32_t{});
    case scripthost::kTypeU4:
        return store(uint32_t{});
    case scripthost::kTypeI8:
        return store(int64_t{});
    case scripthost::kTypeU8:
        return store(uint64_t{});
    case scripthost::kTypeR4:
        return store(float{});
    case scripthost::kTypeR8:
        return store(double{});
    case scripthost::kTypeValueType:
        if (IsDateTime(type))
            return store(Tumblecrest::DateTime{});
        return mismatch();
    case scripthost::kTypeString:
        if (const std::u16string* text = value.GetString())
        {
            // Each write creates a new script string from the text, so two members given the same
            // value don't share one through this call.
            Store<ManagedObject*>(storage, scripthost::NewStringFromUtf16(*text));
            return true;
        }
        return mismatch();
    case scripthost::kTypeClass:
    case scripthost::kTypeObject:
    case scripthost::kTypeGenericInst:
    case scripthost::kTypeSzArray:
    {
        // Text isn't a script object, so for a member declared as object it is first made into a
        // script string; a member of a specific class refuses it.
        ManagedObject* object = value.GetObject();
        if (object == nullptr && code == scripthost::kTypeObject && value.GetString() != nullptr)
            object = scripthost::NewStringFromUtf16(*value.GetString());
        if (object == nullptr)
            return mismatch();
        const HostClass* objectClass = object->GetClass();
        // A member declared as object takes any script object. For the others a known class must
        // accept the object's class, since storing a foreign object would let script code read it
        // with the wrong layout.
        if (type.klass != nullptr && code != scripthost::kTypeObject &&
            (objectClass == nullptr || !objectClass->IsSubclassOf(type.klass, true)))
            return mismatch();
        Store<ManagedObject*>(storage, object);
        return true;
    }
    default:
        return mismatch();
    }
}

// Codes that don't name one class by themselves, such as value types and arrays, give null, which
// TypeNameOf turns into its fallback name.
const HostClass* PrimitiveClassOf(TypeCode code)
{
    using scripthost::ClassOf;
    switch (code)
    {
    case scripthost::kTypeBoolean:
        return &ClassOf<bool>();
    case scripthost::kTypeChar:
        return &ClassOf<char16_t>();
    case scripthost::kTypeI1:
        return &ClassOf<int8_t>();
    case scripthost::kTypeU1:
        return &ClassOf<uint8_t>();
    case scripthost::kTypeI2:
        return &ClassOf<int16_t>();
    case scripthost::kTypeU2:
        return &ClassOf<uint16_t>();
    case scripthost::kTypeI4:
        return &ClassOf<int32_t>();
    case scripthost::kTypeU4:
        return &ClassOf<uint32_t>();
    case scripthost::kTypeI8:
        return &ClassOf<int64_t>();
    case scripthost::kTypeU8:
        return &ClassOf<uint64_t>();
    case scripthost::kTypeR4:
        return &ClassOf<float>();
    case scripthost::kTypeR8:
        return &ClassOf<double>();
    case scripthost::kTypeString:
        return &ClassOf<scripthost::ManagedString>();
    case scripthost::kTypeObject:
        return &ClassOf<ManagedObject>();
    default:
        return nullptr;
    }
}

const HostClass* DateTimeClass()
{
    return &scripthost::ClassOf<Tumblecrest::DateTime>();
}

// Compares class pointers, not names, so the type must carry the registered class object itself.
bool IsDateTime(const HostType& type)
{
    return type.code == scripthost::kTypeValueType && type.klass == DateTimeClass();
}

// Goes from the most specific name to the least: the class's own, then that of the type code, then
// System.Object. The result is meant for messages and is never empty.
std::string TypeNameOf(const HostType& type)
{
    if (IsDateTime(type))
        return "System.DateTime";
    if (type.klass != nullptr && !type.klass->name.empty())
        return type.klass->GetFullName();
    const HostClass* primitive = PrimitiveClassOf(type.code);
    return primitive != nullptr && !primitive->name.empty() ? primitive->GetFullName() : "System.Object";
}

std::string TypeNameOf(const JsonValue& value)
{
    // There is no default label, so a compiler that checks enumeration switches can point out a
    // kind added without a name.
    switch (value.GetKind())
    {
    case JsonValueKind::Null:
        return "null";
    case JsonValueKind::Boolean:
        return "System.Boolean";
    case JsonValueKind::Char:
        return "System.Char";
    case JsonValueKind::Int8:
        return "System.SByte";
    case JsonValueKind::UInt8:
        return "System.Byte";
    case JsonValueKind::Int16:
        return "System.Int16";
    case JsonValueKind::UInt16:
        return "System.UInt16";
    case JsonValueKind::Int32:
        return "System.Int32";
    case JsonValueKind::UInt32:
        return "System.UInt32";
    case JsonValueKind::Int64:
        return "System.Int64";
    case JsonValueKind::UInt64:
        return "System.UInt64";
    case JsonValueKind::Single:
        return "System.Single";
    case JsonValueKind::Double:
        return "System.Double";
    case JsonValueKind::String:
        return "System.String";
    case JsonValueKind::Dictionary:
        return "JsonDictionary";
    case JsonValueKind::List:
        return "JsonList";
    case JsonValueKind::KeyedMap:
        return "System.Collections.Hashtable";
    case JsonValueKind::DateTime:
        return "System.DateTime";
    case JsonValueKind::Enum:
    {
        const HostClass* klass = value.Get<JsonEnumValue>()->enumClass;
        return klass != nullptr ? klass->GetFullName() : "System.Enum";
    }
    case JsonValueKind::Object:
    {
        const HostClass* klass = value.GetObject()->GetClass();
        return klass != nullptr ? klass->GetFullName() : "System.Object";
    }
    }
    return "System.Object";
}

// A null object or one that isn't an array gives an empty list, never a null pointer, so callers
// can walk the result directly.
std::shared_ptr<JsonList> ArrayToList(const ManagedObject* object)
{
    auto list = std::make_shared<JsonList>();
    auto* array = const_cast<scripthost::ManagedArray*>(dynamic_cast<const scripthost::ManagedArray*>(object));
    if (array == nullptr)
        return list;
    const HostClass* elementClass = array->GetElementClass();
    // Elements start out as object references, which suits class elements because FromObject looks
    // at each one anyway. Enumerations and primitives lie in the array as bare values and need
    // their own code, or their bytes would be taken for pointers.
    HostType elementType{scripthost::kTypeObject, elementClass};
    if (elementClass != nullptr)
    {
        if (elementClass->IsEnum())
            elementType.code = scripthost::kTypeValueType;
        else if (elementClass->primitiveCode != scripthost::kTypeClass)
            elementType.code = elementClass->primitiveCode;
    }
    list->reserve(static_cast<size_t>(array->GetLength()));
    // Elements of an unsupported type are added as null instead of being skipped, so the list
    // keeps the array's length and positions.
    for (int32_t i = 0; i < array->GetLength(); ++i)
        list->push_back(IsSupported(elementType) ? FromStorage(elementType, array->ElementAddress(i)) : JsonValue());
    return list;
}
} // namespace JsonMembers
