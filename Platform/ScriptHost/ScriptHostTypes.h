#pragma once
// The script host's object model: the header every managed object starts with, the type codes the engine
// inspects, and the handle types the rest of the host passes around.
//
// A managed object is a C++ object whose class derives from ManagedObject and lives in the host heap
// (ScriptHostHeap.h). The header is the virtual-table pointer, the object's class, the collector's word and
// the heap's list link: 32 bytes on this 64-bit build. The engine's wrapper fields (instance ID, cached
// native pointer) follow it in the engine's own object class.

#include <cstddef>
#include <cstdint>

namespace scripthost
{
class HostClass;
class HostMethod;
class HostField;
class HostModule;
class HostImage;
class HostAssembly;
class Tracer;

// Element and field type codes, numbered as the host's metadata numbers them.
enum TypeCode : uint8_t
{
    kTypeEnd = 0x00,
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeI1 = 0x04,
    kTypeU1 = 0x05,
    kTypeI2 = 0x06,
    kTypeU2 = 0x07,
    kTypeI4 = 0x08,
    kTypeU4 = 0x09,
    kTypeI8 = 0x0a,
    kTypeU8 = 0x0b,
    kTypeR4 = 0x0c,
    kTypeR8 = 0x0d,
    kTypeString = 0x0e,
    kTypePtr = 0x0f,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    kTypeGenericInst = 0x15,
    kTypeIntPtr = 0x18,
    kTypeObject = 0x1c,
    kTypeSzArray = 0x1d,
};

// True for codes whose values are references to managed objects (the collector follows them).
constexpr bool IsReferenceTypeCode(TypeCode code)
{
    return code == kTypeString || code == kTypeClass || code == kTypeObject || code == kTypeSzArray ||
           code == kTypeGenericInst;
}

// Field attribute bits. The low 4 bits are the access level (1 private, 6 public, ...).
enum FieldFlags : uint32_t
{
    kFieldAccessMask = 0x0007,
    kFieldPrivate = 0x0001,
    kFieldFamily = 0x0004,
    kFieldPublic = 0x0006,
    kFieldStatic = 0x0010,
    kFieldInitOnly = 0x0020,
    kFieldLiteral = 0x0040,
    kFieldNotSerialized = 0x0080,
};

// Class flags.
enum ClassFlags : uint32_t
{
    kClassValueType = 1u << 0,
    kClassEnum = 1u << 1,
    kClassInterface = 1u << 2,
    kClassAbstract = 1u << 3,
    kClassGeneric = 1u << 4,
    kClassDelegate = 1u << 5,
    kClassArray = 1u << 6,
    kClassSealed = 1u << 7,
    // Marked serializable (the type attribute bit): the engine stores the fields of such classes inline where
    // a behaviour holds them.
    kClassSerializable = 1u << 13,
    // Set at run time on the classes whose objects the engine registers for the unused-asset collection (the
    // GUI style's wrapper marks its class when it is made).
    kClassAssetCollection = 1u << 20,
};

// The header of every managed object. Objects never move, so a pointer stays valid as long as the object
// is reachable (a strong handle, a static, a registered field of a reachable object, a live invocation).
class ManagedObject
{
  public:
    ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;
    virtual ~ManagedObject() = default;

    const HostClass* GetClass() const { return m_Class; }

    // References the collector cannot see through registered fields (array elements, list storage). The
    // registered reference fields are traced by the heap itself.
    virtual void TraceExtraReferences(Tracer& tracer) {}

  private:
    friend class Heap;
    friend class Tracer;
    const HostClass* m_Class = nullptr;
    uint32_t m_GCWord = 0;               // bit 0: marked in the current collection
    ManagedObject* m_HeapNext = nullptr; // the heap's list of all objects
};

static_assert(sizeof(ManagedObject) == 32, "vtable, class, collector word (padded), heap link");

// The one domain of this host ("Zorva Root Domain"). Child domains are not used by the player.
struct Domain
{
    const char* name;
    const char* runtimeVersion;
};

// A thread the host knows (attached). Opaque to callers.
struct HostThread;

// A strong collector handle; 0 is none.
using GCHandle = uint32_t;

// The direct-call entry of an instance method without parameters: called with the target, the exception
// out-slot and the caller's argument block; returns the result word (0 or 1 for bools, the object for
// references, 0 for void).
using DirectCallEntry = intptr_t (*)(ManagedObject* target, ManagedObject** exception, void* arguments);
} // namespace scripthost
