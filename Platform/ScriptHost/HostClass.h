#pragma once
// The host's type system: classes, fields, methods and modules, as the registration helpers
// (ScriptHostRegistration.h) fill them in. Everything here is built once at registration and read-only
// afterwards, so lookups need no lock.

#include "Platform/ScriptHost/ScriptHostTypes.h"

#include <string>
#include <vector>

namespace scripthost
{
// A field's or parameter's type: its code and, for classes, value types, enums and arrays, its class.
struct HostType
{
    TypeCode code = kTypeVoid;
    const HostClass* klass = nullptr;
    // Passed by reference (an out or ref parameter): the argument pointer is the caller's variable.
    bool byReference = false;
};

class HostField
{
  public:
    std::string name;
    HostType type;
    uint32_t flags = kFieldPublic;
    // Byte offset from the object's start (value types: from the value's start); static fields have an
    // address instead.
    size_t offset = 0;
    void* staticAddress = nullptr;
    const HostClass* parent = nullptr;
    std::vector<const HostClass*> attributes;

    bool IsStatic() const { return (flags & kFieldStatic) != 0; }
};

// Calls a registered method: target (null for static), argument pointers (a value's address for value
// kinds, the object itself for reference kinds). Returns the result (boxed for values, null for void).
// Script exceptions leave as C++ exceptions (ScriptExceptionThrow); the host's invoke catches them.
using MethodThunk = ManagedObject* (*)(const HostMethod& method, ManagedObject* target, void** arguments);

// A property's accessors, type-erased by the registration helper: the getter writes the value into
// `value` (a value's bytes for value kinds, the object pointer for reference kinds), the setter reads it
// from there. Static properties ignore the target.
using PropertyGetThunk = void (*)(ManagedObject* target, void* value);
using PropertySetThunk = void (*)(ManagedObject* target, const void* value);

// A property: its declared type and a getter and a setter, each optional and each with its own access
// level (the access bits of FieldFlags).
class HostProperty
{
  public:
    std::string name;
    HostType type;
    PropertyGetThunk getter = nullptr;
    PropertySetThunk setter = nullptr;
    uint32_t getterAccess = kFieldPublic;
    uint32_t setterAccess = kFieldPublic;
    bool isStatic = false;
    const HostClass* parent = nullptr;
    std::vector<const HostClass*> attributes;

    bool HasPublicGetter() const { return getter != nullptr && (getterAccess & kFieldAccessMask) == kFieldPublic; }
    bool HasPublicSetter() const { return setter != nullptr && (setterAccess & kFieldAccessMask) == kFieldPublic; }
};

class HostMethod
{
  public:
    std::string name;
    const HostClass* klass = nullptr;
    std::vector<HostType> parameters;
    HostType returnType;
    bool isStatic = false;
    bool isAbstract = false;
    std::vector<const HostClass*> attributes;
    MethodThunk thunk = nullptr;
    DirectCallEntry directEntry = nullptr; // instance methods without parameters only
    // The member function or free function the thunk calls, stored type-erased by the registration helper.
    alignas(16) unsigned char callable[16] = {};
    int GetParameterCount() const { return static_cast<int>(parameters.size()); }
};

class HostClass
{
  public:
    using ConstructFunction = ManagedObject* (*)(void* memory);

    std::string nameSpace;
    std::string name;
    const HostClass* parent = nullptr;
    HostModule* module = nullptr;
    uint32_t flags = 0;
    // Instance size (reference types: the C++ object; value types: the value without header).
    size_t instanceSize = 0;
    size_t instanceAlignment = alignof(std::max_align_t);
    ConstructFunction construct = nullptr; // null: the class cannot be instantiated
    void (*finalize)(ManagedObject*) = nullptr;
    std::vector<HostField> fields;
    // In declaration order, beside the fields.
    std::vector<HostProperty> properties;
    std::vector<HostMethod*> methods;
    std::vector<const HostClass*> attributes;
    std::vector<const HostClass*> interfaces;
    const HostClass* elementClass = nullptr; // array classes
    // Array classes of an element type known to C++: makes the ArrayOf<T> object (zero length, no storage), so
    // every array of the class, whoever makes it, is of the type C++ code reaches it through.
    ManagedObject* (*newTypedArray)(const HostClass* arrayClass) = nullptr;
    TypeCode enumUnderlyingType = kTypeI4; // enums
    TypeCode primitiveCode = kTypeClass;   // the type code values of this class carry
    bool registered = false;

    bool IsValueType() const { return (flags & kClassValueType) != 0; }
    bool IsEnum() const { return (flags & kClassEnum) != 0; }
    bool IsInterface() const { return (flags & kClassInterface) != 0; }
    // The class flag for the unused-asset collection. Set once and never cleared; the set is an atomic
    // update of the flags, so a class may be marked while other threads read its other flags.
    void MarkForAssetCollection() const;
    bool IsMarkedForAssetCollection() const;
    // "Namespace.Name", or the bare name without namespace.
    std::string GetFullName() const { return nameSpace.empty() ? name : nameSpace + "." + name; }
    // True for the class itself, its bases and (when withInterfaces) the interfaces it or a base implements.
    bool IsSubclassOf(const HostClass* base, bool withInterfaces) const;
    const HostField* FindField(const char* fieldName) const;
    // The class's own property of that name, or null.
    const HostProperty* FindProperty(const char* propertyName) const;
    // A public instance property of that name on the class or a base (the nearest declaration), with a
    // public getter (or setter) of exactly the declared type; null when there is none.
    const HostProperty* FindPublicReadableProperty(const char* propertyName, const HostType& type) const;
    const HostProperty* FindPublicWritableProperty(const char* propertyName, const HostType& type) const;
    // The class's own method of that name with paramCount parameters (-1: any), or null.
    const HostMethod* FindMethod(const char* methodName, int paramCount) const;
};

// A compiled module ("assembly") registered by name at start-up. Its class list hash is what a module
// manifest in "Managed" must carry for the host to open it.
class HostModule
{
  public:
    std::string name; // file name, such as "ZorvaEngine.dll"
    std::vector<HostClass*> classes;
    uint64_t GetClassListHash() const;
    const HostClass* FindClass(const char* nameSpace, const char* className) const;
};
} // namespace scripthost

namespace scripthost
{
// The class record that stands for the C++ type T. The storage exists from the first request; the
// registration of T's module fills it in, so classes can refer to each other in any order.
template <class T> HostClass& ClassOf()
{
    // Never destroyed: records live for the process, so no static destructor runs before a late user.
    static HostClass* const record = new HostClass();
    return *record;
}
} // namespace scripthost
