#pragma once
// The members of script classes as the JSON codecs see them: the host's registered fields and properties
// (of the class and its bases) with their visibility, static flag and declared type, and the conversion
// between a member's stored form and a JSON value.
//
// Values cross as they are: a member of type System.Int64 takes a 64-bit integer value and nothing else, a
// string member a string, a reference member null or a script object of its class. Converting between
// kinds is the caller's business (the strategy codec's typed reading, the compact mapper).

#include "Game/Tween/Json/JsonValue.h"
#include "Platform/ScriptHost/HostClass.h"

#include <string>
#include <vector>

namespace JsonMembers
{
struct Member
{
    std::string name;
    scripthost::HostType type;
    const scripthost::HostField* field = nullptr;       // set for fields
    const scripthost::HostProperty* property = nullptr; // set for properties
    bool isStatic = false;
    bool isPublic = false; // fields: the field's access; properties: a public getter or setter

    bool IsProperty() const { return property != nullptr; }
    bool CanRead() const;
    // Fields: not read-only and not constant. Properties: a setter.
    bool CanWrite() const;
    bool HasPublicSetter() const;
};

enum MemberFilter : unsigned
{
    kInstance = 1u << 0,
    kStatic = 1u << 1,
    kPublic = 1u << 2,
    kNonPublic = 1u << 3,
};

// The class's fields, nearest class first, then each base's (a base's private fields are not the class's).
std::vector<Member> FieldsOf(const scripthost::HostClass* klass, unsigned filter);
// The class's properties in the same order; a base's property hidden by one of the same name is left out.
std::vector<Member> PropertiesOf(const scripthost::HostClass* klass, unsigned filter);

// The member's current value. Members of value types other than the primitives, enumerations and
// date-times read as null, and so does a getter that raises a script exception (after a log line).
JsonValue Read(scripthost::ManagedObject* target, const Member& member);
// Stores the value when its kind is exactly the member's type (null clears a reference and zeroes a value);
// otherwise false with the error's text in `error` (also the message of an exception the setter raised).
bool Write(scripthost::ManagedObject* target, const Member& member, const JsonValue& value, std::string& error);

// The value of one stored element (a field's or array element's bytes) of the type.
JsonValue FromStorage(const scripthost::HostType& type, const void* storage);
bool ToStorage(const scripthost::HostType& type, const JsonValue& value, void* storage, std::string& error);

// The host's type name of a value's kind ("System.Int64", the class's full name for objects).
std::string TypeNameOf(const JsonValue& value);
std::string TypeNameOf(const scripthost::HostType& type);
// The class of a type code's primitive ("System.Int64" for kTypeI8), or null.
const scripthost::HostClass* PrimitiveClassOf(scripthost::TypeCode code);
const scripthost::HostClass* DateTimeClass();
bool IsDateTime(const scripthost::HostType& type);
// The elements of a script array as a list.
std::shared_ptr<JsonList> ArrayToList(const scripthost::ManagedObject* array);
} // namespace JsonMembers
