#pragma once
// Legacy curve binding: the curves of a legacy clip name their targets by text (a transform path below the
// animated root, a class ID, an attribute, a script for script fields). Before a legacy component samples, each
// distinct target is resolved once to an object and the address of a value in it (RebindCurves), and every
// state gets a table from each resolved target to its own curve for it. WriteBoundFloat stores a sampled float
// through a resolved target.
//
// The kinds of LegacyBoundCurve and the ELF key hash belong to this binder, the legacy blending and the
// animator's direct clip sampling; the generic binding cache has kinds and hashes of its own.
//
// Binding happens only on a rebind request, never per frame. Type trees of engine classes are generated once
// per class and kept from start-up to shutdown (scripts' are made per resolution). Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/PPtr.h"

#include <cstdint>

class AnimationState;
class GameObject;
class MonoScript;
class Object;
class Transform;
class TypeTree;

// Bound curve kinds (the low 4 bits of LegacyBoundCurve::kind).
enum LegacyBoundCurveKind : uint32_t
{
    kLegacyUnbound = 0,
    kLegacyLocalPosition = 1, // three floats
    kLegacyLocalRotation = 2, // four floats
    kLegacyLocalScale = 3,    // three floats; the scale kind follows every write
    kLegacyFloat = 5,
    kLegacyBool = 6, // a bool, or a "UInt8" marked as one
    kLegacyBlendShape = 7,
    kLegacyGameObjectActive = 8,
    kLegacyMaterialReference = 9,
    kLegacySpriteReference = 10,
    kLegacyMaterialFloat = 11,
    kLegacyMaterialColor = 12,
    kLegacyMaterialScaleOffset = 13,
};

// A float drives a boolean or an active flag as true above this magnitude.
constexpr float kLegacyBoolThreshold = 0.001f;

// One binding target.
struct LegacyBindingKey
{
    core::string path; // below the root; "" is the root
    int32_t classID = -1;
    core::string attribute;
    PPtr<MonoScript> script; // the script class required for class 114
    uint32_t hash = 0;       // never 0 or 1 for a real key
    int32_t index = -1;      // position in the bound-curve table
};

// The ELF hash of a text, bytes taken as signed 8-bit values.
uint32_t LegacyBindingElfHash(const core::string& text);
// hash(path) ^ 4 ^ hash(attribute), at least 2 (0 and 1 mark free buckets).
uint32_t LegacyBindingKeyHash(const core::string& path, const core::string& attribute);
bool LegacyBindingKeysEqual(const LegacyBindingKey& a, const LegacyBindingKey& b);

// Open-addressing set of keys: a power-of-two bucket count (at least 32), probing by 1, 2, 3, ... buckets,
// doubled before the keys reach half of it. A new key is numbered by its order of insertion.
class LegacyBindingKeySet
{
  public:
    explicit LegacyBindingKeySet(int expectedKeys = 0);
    // The index of the present equal key, else of the key now added. The key's hash is filled when 0.
    int Insert(LegacyBindingKey key);
    // The present equal key, or null.
    const LegacyBindingKey* Find(const LegacyBindingKey& key) const;
    int GetCount() const { return m_Count; }
    int GetBucketCount() const { return static_cast<int>(m_Buckets.size()); }
    // Every key, in bucket order.
    template <class Visit> void ForEach(Visit visit) const
    {
        for (const LegacyBindingKey& key : m_Buckets)
            if (key.hash > 1)
                visit(key);
    }

  private:
    int FindBucket(const LegacyBindingKey& key) const;
    void Grow();

    core::vector<LegacyBindingKey, kMemAnimation> m_Buckets;
    int m_Count = 0;
};

// A resolved target (in memory only).
struct LegacyBoundCurve
{
    int32_t instanceID = 0; // the target object's when bound
    // The value's address, or for kinds 11 to 13 the material slot of the renderer.
    void* target = nullptr;
    int32_t materialIndex = 0;
    // Low 4 bits the kind; 11 to 13 add the shader property index in bits 4..27 and the component in bits 28..31;
    // 7 adds the blend-shape index from bit 4.
    uint32_t kind = kLegacyUnbound;
    uint32_t stateMask = 0; // bit k: active state k has a curve here (kept by the blending)
    Object* targetObject = nullptr;

    uint32_t GetKind() const { return kind & 0xF; }
};

// What ResolveAttribute finds.
struct LegacyResolvedAttribute
{
    void* target = nullptr;
    int32_t materialIndex = 0;
    uint32_t kind = kLegacyUnbound;
};

// The component's bound targets: rebuilt with every state's curve table by RebindCurves.
struct LegacyCurveBindings
{
    core::vector<LegacyBoundCurve, kMemAnimation> boundCurves;
    // The animated transforms that are not below another animated one, depth first from the root.
    core::vector<Transform*, kMemAnimation> affectedTransforms;
    // 1 position, 2 rotation, 8 scale: what the bound transforms have animated.
    int transformChangeMask = 0;
};

// Resolves the attribute on the object of the class (class 21: the renderer holding the material); false
// when it names nothing animatable.
bool ResolveAttribute(int32_t classID, Object& object, const core::string& attribute, LegacyResolvedAttribute& out);
// Binds one key below root; false when its path, object or attribute cannot be resolved.
bool BindKey(const LegacyBindingKey& key, Transform& root, LegacyBoundCurve& out);
// Rebuilds the bindings of the component on gameObject and the curve table of each state (states in the
// component's order). The caller clears its rebind request and its active-state count.
void RebindCurves(GameObject& gameObject, AnimationState* const* states, int stateCount, LegacyCurveBindings& bindings);
// Stores a sampled float through a bound curve of kind 5 to 13; false when nothing was written.
bool WriteBoundFloat(const LegacyBoundCurve& bound, float value);
// Wakes the object of a float or bool field written by the animator's sampling (mode 16).
void NotifyBoundObject(const LegacyBoundCurve& bound);

// The type trees by class ID (never of class 114), from the start-up initialiser to shutdown; null outside
// that time (the lookups then generate a tree per resolution).
core::unordered_map<int32_t, TypeTree*>* GetTypeTreeCache();
