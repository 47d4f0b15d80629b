#pragma once
// PropertyBindingTable: the animatable fields of one native class or one script class, found once from the
// type tree of the first object met and shared by every later object of that class. A field is animatable
// when it has a place inside the object (a byte offset; for scripts, an address inside the script instance),
// is not marked not-animatable (meta flag 0x800000), and is a "float", a "bool", or a "UInt8" marked as
// holding a boolean (meta flag 0x100). Records are keyed by the CRC-32 of the field's dotted path below the
// object ("m_Color.r") and sorted by that hash, so a lookup is one binary search.

#include "Runtime/Animation/Binding/BoundCurve.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

struct PropertyBindingRecord
{
    uint32_t attributeHash;
    int32_t byteOffset; // from the object's (or the script instance's) start
    int32_t bindType;   // kBindFloat or kBindFloatToBool
};

// One allocation: this header, then the records.
struct PropertyBindingTable
{
    ScriptingClassPtr scriptClass; // null for a native class table
    uint32_t classID;
    uint32_t recordCount;
    PropertyBindingRecord* records; // null when empty
};

constexpr int32_t kNotAnimatableMetaFlag = 0x800000;
constexpr int32_t kTreatIntegerAsBooleanMetaFlag = 0x100;

// Builds the table from object's type tree. For a script table pass the behaviour's script instance and its
// class: field offsets are then taken from the instance, and fields outside it (the behaviour's own native
// fields, such as m_Enabled) never qualify.
PropertyBindingTable* BuildPropertyBindingTable(Object& object, ScriptingObjectPtr scriptInstance,
                                                ScriptingClassPtr scriptClass, int classID);
void FreePropertyBindingTable(PropertyBindingTable* table);

// The record of the attribute, or null.
const PropertyBindingRecord* FindPropertyBinding(const PropertyBindingTable& table, uint32_t attributeHash);

// Binds through the table: on success the output's target is base + the record's offset and the answer is
// kBindResultFloat or kBindResultBoolean; otherwise the output's bindType becomes kUnbound and the answer is
// kBindResultUnbound.
int LookupPropertyBinding(const PropertyBindingTable& table, const GenericBinding& binding, Object& targetObject,
                          void* base, BoundCurve& out);
