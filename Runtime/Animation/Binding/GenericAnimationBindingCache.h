#pragma once
// GenericAnimationBindingCache: the process-wide service that turns a compiled clip's GenericBinding into a
// BoundCurve for everything that is not a transform: plain float and boolean fields of native components and
// of behaviour scripts, a GameObject's active flag, and the custom kinds that component classes register
// (20 blend-shape weights, 21 renderer material slots, 22 material properties, 24 a behaviour's enabled
// flag). It also reads and writes values through a BoundCurve.
//
// The runtime initialiser of order 0 creates the cache at start-up, before any class initialises; the
// classes register their custom bindings from their class initialisation. Field tables are built on first
// demand (one per native class ID, one per script class) and live as long as the cache. Main thread only.
//
// Failures answer kBindResultUnbound without a message. The script-field and failed-lookup paths set the
// output's bindType to kUnbound; the GameObject, custom and missing-component paths leave the output as the
// caller prepared it, so callers clear bindType and targetObject before binding.

#include "Runtime/Animation/Binding/BoundCurve.h"
#include "Runtime/Animation/Binding/PropertyBindingTable.h"
#include "Runtime/Core/Containers/DynamicArray.h"

#include <cmath>
#include <cstdint>

class Transform;

class GenericAnimationBindingCache
{
  public:
    // Class IDs the class tables are indexed by (0..235).
    static constexpr int kClassTableCount = 236;

    struct Registration
    {
        int32_t classID;
        int32_t kind;
    };

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // Records (classID, kind) and puts the binding in slot kind, replacing what was there. The cache does not
    // own the binding. A kind outside 0..24 is only recorded.
    void RegisterBinding(int classID, int kind, IAnimationBinding* binding);
    // Empties slot kind when it still holds binding: a class that frees its binding at clean-up calls this
    // first, so the cache never hands out a freed binding.
    void UnregisterBinding(int kind, const IAnimationBinding* binding);

    // bound is the transform the binding's path resolved to; its GameObject is searched for the component.
    // Answers kBindResultFloat, kBindResultBoolean or kBindResultUnbound.
    int BindGeneric(const GenericBinding& binding, Transform& bound, BoundCurve& out);
    // Object-reference curves bind only through a custom kind.
    int BindPPtrGeneric(const GenericBinding& binding, Transform& bound, BoundCurve& out);

    // Frees every script table (hooked on the animation module's engine event list).
    void ClearScriptBindings();

    // --- Inspection (tools and tests) ------------------------------------------------------------------------
    IAnimationBinding* GetCustomBinding(int kind) const;
    const dynamic_array<Registration>& GetRegistrations() const { return m_Registrations; }
    // Null until a component of the class was bound (or for a class ID outside the tables).
    const PropertyBindingTable* GetClassTable(int classID) const;
    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }
    const PropertyBindingTable& GetScriptTable(size_t index) const { return *m_ScriptTables[index]; }
    uint32_t GetIsActiveHash() const { return m_IsActiveHash; }

  private:
    int BindCustom(const GenericBinding& binding, Transform& bound, BoundCurve& out);
    int BindScriptProperty(const GenericBinding& binding, Transform& bound, BoundCurve& out);
    int BindComponentProperty(const GenericBinding& binding, Transform& bound, BoundCurve& out);

    dynamic_array<Registration> m_Registrations;
    dynamic_array<IAnimationBinding*> m_Kinds;
    dynamic_array<PropertyBindingTable*> m_ClassTables;
    dynamic_array<PropertyBindingTable*> m_ScriptTables;
    uint32_t m_IsActiveHash;
};

// The global cache; null before start-up created it and after shut-down.
GenericAnimationBindingCache* GetGenericAnimationBindingCache();

// The two halves of the cache's runtime initialiser (order 0). Create builds the hash table, makes and
// publishes the cache and hooks ClearScriptBindings; it does nothing while a cache exists. Destroy frees the
// tables and the cache and unhooks; registered bindings are left to their owners.
void CreateGenericAnimationBindingCache();
void DestroyGenericAnimationBindingCache();

// Registers a custom binding with the global cache when there is one (a class initialising outside a started
// runtime, as in unit tests, registers nothing) and marks the kind's seam in the wiring report
// ("GenericAnimationBindingCache.<binding class>" for kinds 20, 21, 22 and 24). UnregisterGenericAnimationBinding
// is the clean-up half.
void RegisterGenericAnimationBinding(int classID, int kind, IAnimationBinding* binding);
void UnregisterGenericAnimationBinding(int kind, const IAnimationBinding* binding);

// Per-frame access. Booleans read exactly 1.0 or 0.0; a written float counts as true when its magnitude is
// above 0.001 (strictly, so 0.001 itself is false). A bound field is read or written in place by one load or
// store; only the active flag and the custom kinds go through calls (the ...Indirect forms).
float GetBoundCurveFloatValueIndirect(const BoundCurve& bound);
void SetBoundCurveFloatValueIndirect(const BoundCurve& bound, float value);

inline bool BoundCurveFloatAsBoolean(float value)
{
    // One comparison of the magnitude (NaN is false, as with the two-sided test): a loop writing one value to
    // many bool curves then hoists a single flag and stores a constant, where the two comparisons made the
    // compiler split the loop on the first and redo the second for every curve.
    return std::fabs(value) > 0.001f;
}

inline float GetBoundCurveFloatValue(const BoundCurve& bound)
{
    if (bound.bindType == kBindFloat)
        return *static_cast<const float*>(bound.targetPtr);
    if (bound.bindType == kBindFloatToBool)
        return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
    return GetBoundCurveFloatValueIndirect(bound);
}

inline void SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    // The flag is worked out before the type is looked at, so a loop writing one value to many curves does it
    // once and each bool write is a plain byte store.
    const uint8_t flag = BoundCurveFloatAsBoolean(value) ? 1 : 0;
    if (bound.bindType == kBindFloat)
        *static_cast<float*>(bound.targetPtr) = value;
    else if (bound.bindType == kBindFloatToBool)
        *static_cast<uint8_t*>(bound.targetPtr) = flag;
    else
        SetBoundCurveFloatValueIndirect(bound, value);
}
int32_t GetBoundCurvePPtrValue(const BoundCurve& bound);
void SetBoundCurvePPtrValue(const BoundCurve& bound, int32_t instanceID);
// True for bindings written by a plain store (types 5 and 6).
bool IsBoundCurveInPlace(const BoundCurve& bound);
// Lets an object whose memory was written directly refresh what depends on the written fields.
void AwakeBoundTarget(Object& target);
