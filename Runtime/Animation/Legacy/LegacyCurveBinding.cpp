/*
 * Turns the text targets of legacy clip curves into addresses and writes sampled floats through
 * them. RebindCurves numbers the distinct keys of the states' clips in a LegacyBindingKeySet, and
 * BindKey follows each key's path, object and attribute to fill the bound entry of the same
 * number. That number also indexes every state's curve table, so a curve and its target meet
 * without any text compare while sampling. WriteBoundFloat and NotifyBoundObject work from the
 * bound entry alone. The entries hold raw pointers into objects, so they may be used only while
 * those objects live, and a rebind has to come before the writes.
 */
#include "Runtime/Animation/Legacy/LegacyCurveBinding.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace
{
constexpr int32_t kGameObjectClassID = 1;
constexpr int32_t kTransformClassID = 4;
constexpr int32_t kMaterialClassID = 21;
constexpr int32_t kRendererClassID = 25;
constexpr int32_t kMonoBehaviourClassID = 114;
constexpr int32_t kSkinnedMeshRendererClassID = 137;
// The rebind's key set holds this many keys before it grows: enough for any clip set of the game.
constexpr int kRebindExpectedKeys = 1024;
// A "UInt8" node counts as a bool only with this bit in its meta flag; without it the field stays
// unbound.
constexpr uint32_t kTypeTreeBoolMetaFlag = 0x100;
// Must be a power of two: FindBucket masks with the bucket count minus one, and doubling keeps
// that property.
constexpr int kMinimumBuckets = 32;

// The fixed attributes of the transform curves.
const core::string& RotationAttribute()
{
    static const core::string text("m_LocalRotation");
    return text;
}
const core::string& PositionAttribute()
{
    static const core::string text("m_LocalPosition");
    return text;
}
const core::string& ScaleAttribute()
{
    static const core::string text("m_LocalScale");
    return text;
}

bool StartsWith(const core::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// --- The type-tree cache ---------------------------------------------------------------------------------------

using TypeTreeCache = core::unordered_map<int32_t, TypeTree*>;
// Owns the trees it points to. Null before CreateTypeTreeCache and after DestroyTypeTreeCache, and
// ResolveFieldByTypeTree tests for that.
TypeTreeCache* s_TypeTreeCache = nullptr;

void CreateTypeTreeCache()
{
    if (s_TypeTreeCache == nullptr)
        s_TypeTreeCache = new TypeTreeCache();
}

void DestroyTypeTreeCache()
{
    if (s_TypeTreeCache == nullptr)
        return;
    for (auto& entry : *s_TypeTreeCache)
        delete entry.second;
    delete s_TypeTreeCache;
    // A resolution after this point sees null and builds a scratch tree instead of reading the
    // freed map.
    s_TypeTreeCache = nullptr;
}
} // namespace

ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerLegacyAnimationTypeTrees, &CreateTypeTreeCache,
                                   &DestroyTypeTreeCache, 0);

core::unordered_map<int32_t, TypeTree*>* GetTypeTreeCache()
{
    return s_TypeTreeCache;
}

// --- Keys ------------------------------------------------------------------------------------------------------

uint32_t LegacyBindingElfHash(const core::string& text)
{
    uint32_t h = 0;
    for (const char c : text)
    {
        // The sign extension matters for bytes above 0x7F: 0xE9 is added as -23, not 233. Plain
        // text is unaffected: "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
        const uint32_t t = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        const uint32_t g = t & 0xF0000000u;
        // Clears the top four bits and folds them into bits 4 to 7, so h stays below 2^28 and the
        // next shift by four loses nothing.
        h = t ^ g ^ (g >> 24);
    }
    return h;
}

uint32_t LegacyBindingKeyHash(const core::string& path, const core::string& attribute)
{
    // Class ID and script are not hashed, so two keys that differ only in those share a hash and
    // are told apart by LegacyBindingKeysEqual. An empty path contributes 0.
    const uint32_t hash = LegacyBindingElfHash(path) ^ 4u ^ LegacyBindingElfHash(attribute);
    // A hash of 0 also means "not computed yet" in keys and curve records, so a real key must
    // never produce it.
    return hash < 2 ? 2 : hash;
}

// Both hashes must be filled in beforehand; comparing them first spares the text compares for most
// different keys. The index is left out, as a search key does not have one yet.
bool LegacyBindingKeysEqual(const LegacyBindingKey& a, const LegacyBindingKey& b)
{
    return a.hash == b.hash && a.classID == b.classID && a.path == b.path && a.attribute == b.attribute &&
           a.script.GetInstanceID() == b.script.GetInstanceID();
}

LegacyBindingKeySet::LegacyBindingKeySet(int expectedKeys)
{
    int buckets = kMinimumBuckets;
    // For 1024 expected keys the count doubles from 32 to 4096, since 2048 / 2 is not above 1024.
    // Insert then grows only when the 2048th key arrives.
    while (buckets / 2 <= expectedKeys)
        buckets *= 2;
    // New buckets are default keys whose hash of 0 marks them free.
    m_Buckets.resize(static_cast<size_t>(buckets));
}

// Returns the bucket of the equal key or the first free one on its probe path; the caller tells
// them apart by the hash found there. The key's own hash must be filled.
int LegacyBindingKeySet::FindBucket(const LegacyBindingKey& key) const
{
    const uint32_t mask = static_cast<uint32_t>(m_Buckets.size()) - 1;
    uint32_t bucket = key.hash & mask;
    // The offsets from the first bucket run 0, 1, 3, 6, 10 and so on, which reaches every bucket
    // of a power-of-two table. The loop has no other exit than a match or a free bucket, so it
    // relies on Insert never letting the table fill up.
    for (uint32_t step = 1;; ++step)
    {
        const LegacyBindingKey& present = m_Buckets[bucket];
        if (present.hash == 0 || LegacyBindingKeysEqual(present, key))
            return static_cast<int>(bucket);
        bucket = (bucket + step) & mask;
    }
}

void LegacyBindingKeySet::Grow()
{
    core::vector<LegacyBindingKey, kMemAnimation> old;
    // After the swap m_Buckets is empty, so the resize creates only free buckets and no old key
    // remains at a place chosen with the old mask.
    old.swap(m_Buckets);
    m_Buckets.resize(old.size() * 2);
    // Keys move with their index, so numbers already handed out stay true and m_Count does not
    // change.
    for (LegacyBindingKey& key : old)
        if (key.hash > 1)
            m_Buckets[static_cast<size_t>(FindBucket(key))] = std::move(key);
}

int LegacyBindingKeySet::Insert(LegacyBindingKey key)
{
    if (key.hash == 0)
        key.hash = LegacyBindingKeyHash(key.path, key.attribute);
    LegacyBindingKey& slot = m_Buckets[static_cast<size_t>(FindBucket(key))];
    // An occupied bucket here holds an equal key, so a duplicate gets the existing number and
    // neither counts nor grows the table.
    if (slot.hash != 0)
        return slot.index;
    // Doubled before the keys reach half the buckets, which keeps the probe sequences short (and finite).
    if ((m_Count + 1) * 2 >= static_cast<int>(m_Buckets.size()))
    {
        // Growing replaces the bucket storage, so slot dangles from here on and the insertion
        // starts again with a new probe. With 32 buckets, 15 keys fit; the 16th gives 16 * 2 >= 32
        // and doubles the table to 64.
        Grow();
        return Insert(std::move(key));
    }
    // Numbers run from 0 without gaps, which lets RebindCurves size its table by GetCount and
    // index it directly.
    key.index = m_Count++;
    slot = std::move(key);
    return slot.index;
}

const LegacyBindingKey* LegacyBindingKeySet::Find(const LegacyBindingKey& key) const
{
    // The argument is const, so a missing hash is filled in a copy; keys that already carry one
    // are searched without copying their texts.
    LegacyBindingKey probe;
    const LegacyBindingKey* search = &key;
    if (key.hash == 0)
    {
        probe = key;
        probe.hash = LegacyBindingKeyHash(key.path, key.attribute);
        search = &probe;
    }
    const LegacyBindingKey& slot = m_Buckets[static_cast<size_t>(FindBucket(*search))];
    // The pointer leads into the bucket storage and is lost when a later Insert grows the set.
    return slot.hash != 0 ? &slot : nullptr;
}

// --- Resolution ------------------------------------------------------------------------------------------------

namespace
{
// "[N]." prefix, property, optional selector; see ResolveAttribute.
bool ResolveMaterialAttribute(const core::string& attribute, LegacyResolvedAttribute& out)
{
    // Without a prefix the slot is 0. "[2]._Color.r" gives slot 2, property "_Color" and selector
    // 'r', so kind colour with component 0.
    int32_t materialIndex = 0;
    size_t rest = 0;
    if (!attribute.empty() && attribute[0] == '[')
    {
        const size_t dot = attribute.find('.', 1);
        if (dot == core::string::npos)
            return false;
        // A decimal index that fits a non-negative int; a sign, no digits or an overflow fails the binding.
        size_t i = 1;
        if (i < attribute.size() && (attribute[i] == '-' || attribute[i] == '+'))
            return false;
        int64_t value = 0;
        size_t digits = 0;
        for (; i < attribute.size() && attribute[i] >= '0' && attribute[i] <= '9'; ++i, ++digits)
        {
            value = value * 10 + (attribute[i] - '0');
            // Testing after each digit keeps value at INT_MAX or less before the next
            // multiplication, so the 64-bit arithmetic cannot overflow however long the number is.
            if (value > INT_MAX)
                return false;
        }
        if (digits == 0)
            return false;
        materialIndex = static_cast<int32_t>(value);
        rest = dot + 1;
    }
    // The search starts behind the prefix, so the dot of "[2]." is not taken for the selector's.
    // With no further dot the whole rest is a float property.
    const size_t selectorDot = attribute.find('.', rest);
    uint32_t kind = kLegacyMaterialFloat;
    uint32_t component = 0;
    core::string property;
    if (selectorDot == core::string::npos)
    {
        property = attribute.substr(rest);
    }
    else
    {
        property = attribute.substr(rest, selectorDot - rest);
        const size_t selectorAt = selectorDot + 1;
        // A name ending in the dot yields '\0', which reaches the default case and fails.
        const char selector = selectorAt < attribute.size() ? attribute[selectorAt] : '\0';
        const char last = attribute.back();
        // The first selector letter picks the kind, and colour and vector letters share
        // components, as 'g' and 'y' do. Scale and offset share one four-part value: scale x and y
        // are components 0 and 1, offset x and y are 2 and 3. "_MainTex.offset.x" has selector 'o'
        // and last letter 'x', so component 2.
        switch (selector)
        {
        case 'a':
        case 'w':
            kind = kLegacyMaterialColor;
            component = 3;
            break;
        case 'b':
        case 'z':
            kind = kLegacyMaterialColor;
            component = 2;
            break;
        case 'g':
        case 'y':
            kind = kLegacyMaterialColor;
            component = 1;
            break;
        case 'x':
            kind = kLegacyMaterialColor;
            component = 0;
            break;
        case 'r':
            // "r" alone: "rr" or "red" name no component.
            if (selectorAt != attribute.size() - 1)
                return false;
            kind = kLegacyMaterialColor;
            component = 0;
            break;
        case 'o':
            kind = kLegacyMaterialScaleOffset;
            component = last == 'x' ? 2 : 3;
            break;
        case 's':
            kind = kLegacyMaterialScaleOffset;
            component = last == 'x' ? 0 : 1;
            break;
        default:
            return false;
        }
    }
    const Lumaquill::FastPropertyName name = Lumaquill::FastPropertyName::Make(property.c_str());
    if (name.index < 0)
        return false;
    // A material value has no address; WriteMaterialProperty reaches it through the renderer, the
    // slot and the packed kind.
    out.target = nullptr;
    out.materialIndex = materialIndex;
    // Component 3 of the colour property with index 5 packs to 0x3000005C. WriteMaterialProperty
    // unpacks the same layout, so both must change together.
    out.kind = (component << 28) | ((static_cast<uint32_t>(name.index) & 0xFFFFFFu) << 4) | kind;
    return true;
}

// The field's kind by its type-tree node, or unbound.
uint32_t KindOfFieldNode(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kLegacyFloat;
    if (node.m_Type == "bool")
        return kLegacyBool;
    if (node.m_Type == "UInt8" && (node.m_MetaFlag & kTypeTreeBoolMetaFlag) != 0)
        return kLegacyBool;
    // The two reference kinds bind like any field, but WriteBoundFloat stores nothing through
    // them.
    if (node.m_Type == "PPtr<Material>")
        return kLegacyMaterialReference;
    if (node.m_Type == "PPtr<Sprite>")
        return kLegacySpriteReference;
    return kLegacyUnbound;
}

bool ResolveFieldByTypeTree(int32_t classID, Object& object, const core::string& attribute,
                            LegacyResolvedAttribute& out)
{
    // Script behaviours differ by script, so their trees are never cached; so are all trees outside the
    // cache's lifetime.
    std::unique_ptr<TypeTree> scratch;
    const TypeTree* tree = nullptr;
    TypeTreeCache* cache = classID == kMonoBehaviourClassID ? nullptr : s_TypeTreeCache;
    if (cache != nullptr)
    {
        auto found = cache->find(classID);
        if (found == cache->end())
        {
            auto* generated = new TypeTree();
            GenerateTypeTree(object, *generated, 0);
            // From here the cache owns the tree, and it serves every later object of the class ID.
            found = cache->emplace(classID, generated).first;
        }
        tree = found->second;
    }
    else
    {
        scratch = std::make_unique<TypeTree>();
        GenerateTypeTree(object, *scratch, 0);
        tree = scratch.get();
    }
    const TypeTree* node = FindTypeTreeNodeByPath(*tree, attribute.c_str());
    if (node == nullptr)
        return false;
    void* address = nullptr;
    // The offset is relative to the object, so a cached tree generated from one object also fits
    // others of its class. A node's direct pointer belongs to one instance, so it is used only for
    // scripts, whose tree is made afresh. An offset of -1 means the node has none.
    if (node->m_ByteOffset != -1)
    {
        address = reinterpret_cast<unsigned char*>(&object) + node->m_ByteOffset;
    }
    else if (classID == kMonoBehaviourClassID && node->m_DirectPtr != nullptr)
    {
        // A script field lives in the script instance; only an address inside that instance is taken.
        auto& behaviour = static_cast<MonoBehaviour&>(object);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        ScriptingClassPtr klass = behaviour.GetScriptingClass();
        if (instance == nullptr || klass == nullptr)
            return false;
        const auto* begin = reinterpret_cast<const unsigned char*>(instance);
        const auto* field = static_cast<const unsigned char*>(node->m_DirectPtr);
        // The range is half open: with the instance at 0x1000 and a size of 0x40, 0x103F is
        // accepted and 0x1040 is refused.
        if (field < begin || field >= begin + klass->instanceSize)
            return false;
        address = node->m_DirectPtr;
    }
    else
    {
        return false;
    }
    const uint32_t kind = KindOfFieldNode(*node);
    // Checked before out is written, so a field of an unsupported type leaves out as
    // ResolveAttribute reset it.
    if (kind == kLegacyUnbound)
        return false;
    out.target = address;
    out.materialIndex = 0;
    out.kind = kind;
    return true;
}
} // namespace

bool ResolveAttribute(int32_t classID, Object& object, const core::string& attribute, LegacyResolvedAttribute& out)
{
    // Failure paths rely on this reset, and so does the transform branch, which reads a kind still
    // unbound as "no whole vector matched".
    out = LegacyResolvedAttribute();
    if (classID == kGameObjectClassID)
    {
        if (attribute == "m_IsActive")
        {
            out.target = &object;
            out.kind = kLegacyGameObjectActive;
            return true;
        }
    }
    else if (classID == kTransformClassID)
    {
        auto& transform = static_cast<Transform&>(object);
        // Only the whole vectors match here. A single component such as "m_LocalPosition.x" falls
        // through to the type tree and binds as a plain float.
        if (attribute == PositionAttribute())
            out.kind = kLegacyLocalPosition, out.target = const_cast<Vector3f*>(&transform.GetLocalPosition());
        else if (attribute == RotationAttribute())
            out.kind = kLegacyLocalRotation, out.target = const_cast<Quaternionf*>(&transform.GetLocalRotation());
        else if (attribute == ScaleAttribute())
            out.kind = kLegacyLocalScale, out.target = const_cast<Vector3f*>(&transform.GetLocalScale());
        if (out.kind != kLegacyUnbound)
            return true;
    }
    else if (classID == kMaterialClassID)
    {
        // No fallback to the type tree here: object is the renderer, so a material attribute must
        // not be looked up among its fields.
        return ResolveMaterialAttribute(attribute, out);
    }
    else if (classID == kSkinnedMeshRendererClassID && StartsWith(attribute, "blendShape."))
    {
        auto& renderer = static_cast<SkinnedMeshRenderer&>(object);
        const Mesh* mesh = renderer.GetMesh();
        // No mesh or an unknown shape name gives -1, and the attribute then gets its last chance
        // in the type tree.
        const int index =
            mesh != nullptr ? mesh->GetBlendShapeIndex(attribute.c_str() + std::strlen("blendShape.")) : -1;
        if (index >= 0)
        {
            out.target = &renderer;
            // Shape 3 packs to 0x37.
            out.kind = (static_cast<uint32_t>(index) << 4) | kLegacyBlendShape;
            return true;
        }
    }
    return ResolveFieldByTypeTree(classID, object, attribute, out);
}

bool BindKey(const LegacyBindingKey& key, Transform& root, LegacyBoundCurve& out)
{
    Transform* transform = key.path.empty() ? &root : root.FindRelative(key.path.c_str());
    if (transform == nullptr)
        return false;
    GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    Object* object = nullptr;
    // A material is not a component, so the renderer stands in as the bound object and its slot is
    // looked up at write time.
    if (key.classID == kMaterialClassID)
        object = gameObject->FindComponentDerivedFrom(kRendererClassID);
    else if (key.classID == kGameObjectClassID)
        object = gameObject;
    else
        object = QueryComponent(*gameObject, key.classID, key.script.Resolve());
    if (object == nullptr)
        return false;
    LegacyResolvedAttribute resolved;
    if (!ResolveAttribute(key.classID, *object, key.attribute, resolved))
        return false;
    // Written only once everything is resolved, so a failed bind leaves out untouched. The reset
    // also clears the state mask of a former binding.
    out = LegacyBoundCurve();
    out.instanceID = object->GetInstanceID();
    out.target = resolved.target;
    out.materialIndex = resolved.materialIndex;
    out.kind = resolved.kind;
    out.targetObject = object;
    return true;
}

// --- Rebinding -------------------------------------------------------------------------------------------------

namespace
{
// The record's key hash, computed once and kept in the record, so repeated rebinds hash each path once.
template <class Record> uint32_t RecordKeyHash(const Record& record, const core::string& attribute)
{
    // The stored hash covers the attribute of the first call, so a record must be used with the
    // same attribute every time. Each curve list passes a fixed one or the record's own.
    if (record.hash == 0)
        record.hash = LegacyBindingKeyHash(record.path, attribute);
    return record.hash;
}

template <class Record> LegacyBindingKey TransformCurveKey(const Record& record, const core::string& attribute)
{
    LegacyBindingKey key;
    key.path = record.path;
    key.classID = kTransformClassID;
    key.attribute = attribute;
    key.hash = RecordKeyHash(record, attribute);
    return key;
}

LegacyBindingKey FloatCurveKey(const FloatCurve& curve)
{
    LegacyBindingKey key;
    key.path = curve.path;
    key.classID = curve.classID;
    key.attribute = curve.attribute;
    // Part of the key, so curves for two different scripts on one object stay separate targets
    // although both have class 114.
    key.script = curve.script;
    key.hash = RecordKeyHash(curve, curve.attribute);
    return key;
}

// Calls visit(key, curve pointer, key count) for every bindable curve of the clip, in binding order.
template <class Visit> void ForEachClipCurve(const AnimationClip& clip, Visit visit)
{
    // The pointers passed to visit lead into the clip's own curve lists, so whatever keeps them
    // depends on the clip and those lists staying in place.
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
        visit(TransformCurveKey(curve, RotationAttribute()), &curve.curve, curve.curve.GetKeyCount());
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        visit(TransformCurveKey(curve, PositionAttribute()), &curve.curve, curve.curve.GetKeyCount());
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        visit(TransformCurveKey(curve, ScaleAttribute()), &curve.curve, curve.curve.GetKeyCount());
    for (const FloatCurve& curve : clip.GetFloatCurves())
        visit(FloatCurveKey(curve), &curve.curve, curve.curve.GetKeyCount());
}

void CollectAffectedTransforms(Transform& transform, const std::unordered_set<const Transform*>& animated,
                               core::vector<Transform*, kMemAnimation>& out)
{
    // Stops at the first animated transform of a branch: when a hip and the hand below it are both
    // animated, only the hip is listed.
    if (animated.count(&transform) != 0)
    {
        out.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectAffectedTransforms(*child, animated, out);
}
} // namespace

void RebindCurves(GameObject& gameObject, AnimationState* const* states, int stateCount, LegacyCurveBindings& bindings)
{
    LegacyBindingKeySet keys(kRebindExpectedKeys);
    auto* root = static_cast<Transform*>(gameObject.FindComponentOfExactClass(kTransformClassID));
    // Without a transform nothing is rebuilt: the bindings and the states' curve tables keep their
    // former content.
    if (root == nullptr)
        return;

    // First pass: all keys are collected before any table is sized. Two clips that move the same
    // transform's position give one key, and so one bound entry for both states.
    for (int s = 0; s < stateCount; ++s)
    {
        if (const AnimationClip* clip = states[s]->m_Clip)
            ForEachClipCurve(*clip, [&](LegacyBindingKey key, const void*, int) { keys.Insert(std::move(key)); });
    }

    bindings.boundCurves.assign(static_cast<size_t>(keys.GetCount()), LegacyBoundCurve());
    bindings.affectedTransforms.clear();
    bindings.transformChangeMask = 0;
    // The animated marks of this rebind: every transform of the hierarchy starts unmarked.
    std::unordered_set<const Transform*> animated;

    // Bucket order does not matter, as key.index selects the entry. A key that cannot be bound
    // keeps an unbound entry, so the later indexes do not shift.
    keys.ForEach(
        [&](const LegacyBindingKey& key)
        {
            LegacyBoundCurve& entry = bindings.boundCurves[static_cast<size_t>(key.index)];
            if (!BindKey(key, *root, entry))
            {
                entry = LegacyBoundCurve();
                return;
            }
            if (entry.targetObject->GetClassID() != kTransformClassID)
                return;
            animated.insert(static_cast<const Transform*>(entry.targetObject));
            // Compares prefixes, so a component field such as "m_LocalRotation.x" sets the mask as
            // well.
            if (StartsWith(key.attribute, "m_LocalRotation"))
                bindings.transformChangeMask |= Transform::kRotationChanged;
            else if (StartsWith(key.attribute, "m_LocalPosition"))
                bindings.transformChangeMask |= Transform::kPositionChanged;
            else if (StartsWith(key.attribute, "m_LocalScale"))
                bindings.transformChangeMask |= Transform::kScaleChanged;
        });

    // Needs the complete set of marks, so it must follow the binding of all keys.
    CollectAffectedTransforms(*root, animated, bindings.affectedTransforms);

    // Second pass: each table is allocated for the final key count and filled by key index.
    // One-key curves were inserted in the first pass, so their targets have bound entries even
    // though the state gets no curve for them.
    for (int s = 0; s < stateCount; ++s)
    {
        AnimationState& state = *states[s];
        state.AllocateCurves(keys.GetCount());
        if (const AnimationClip* clip = state.m_Clip)
        {
            ForEachClipCurve(*clip,
                             [&](const LegacyBindingKey& key, const void* curve, int keyCount)
                             {
                                 // A curve of one key is a constant the clip does not animate.
                                 if (keyCount < 2)
                                     return;
                                 if (const LegacyBindingKey* found = keys.Find(key))
                                     state.SetCurve(found->index, curve);
                             });
        }
    }
}

// --- Writing ---------------------------------------------------------------------------------------------------

namespace
{
// The bounds are exclusive: 0.001 is false and -0.5 is true. NaN fails both comparisons and is
// false.
bool DrivesTrue(float value)
{
    return value > kLegacyBoolThreshold || value < -kLegacyBoolThreshold;
}

bool WriteMaterialProperty(const LegacyBoundCurve& bound, float value)
{
    // Valid because BindKey takes the object of a material key from a search for renderer-derived
    // components.
    auto* renderer = static_cast<Renderer*>(bound.targetObject);
    const int slot = bound.materialIndex;
    // Only a material the renderer holds: the renderer's own lookup would fall back to the default material
    // past its slots (or for an empty one) and store an instance there.
    if (slot < 0 || slot >= renderer->GetMaterialCount() || renderer->GetMaterial(slot).Resolve() == nullptr)
        return false;
    Material* material = renderer->GetInstantiatedMaterial(slot, false);
    if (material == nullptr)
        return false;
    // Undoes the packing of ResolveMaterialAttribute: 0x3000005C gives property 5, and the
    // unsigned shift below gives component 3.
    const Lumaquill::FastPropertyName property(static_cast<int32_t>((bound.kind >> 4) & 0xFFFFFFu));
    const int component = static_cast<int>(bound.kind >> 28);
    switch (bound.GetKind())
    {
    case kLegacyMaterialScaleOffset:
        material->SetTextureScaleOffsetComponent(property, component, value);
        break;
    case kLegacyMaterialColor:
        material->SetColorComponent(property, component, value);
        break;
    default:
        material->SetFloat(property, value);
        break;
    }
    return true;
}
} // namespace

bool WriteBoundFloat(const LegacyBoundCurve& bound, float value)
{
    switch (bound.GetKind())
    {
    case kLegacyFloat:
    {
        *static_cast<float*>(bound.target) = value;
        // A scale component written in place (a "m_LocalScale.x" field curve) must leave the scale kind true.
        if (bound.targetObject != nullptr && bound.targetObject->GetClassID() == kTransformClassID)
        {
            auto* transform = static_cast<Transform*>(bound.targetObject);
            // The test is by address, not by name: a write anywhere within the three scale floats
            // counts, while position and rotation components skip the recompute.
            const auto* scale = reinterpret_cast<const unsigned char*>(&transform->GetLocalScale());
            const auto* written = static_cast<const unsigned char*>(bound.target);
            if (written >= scale && written < scale + sizeof(Vector3f))
                transform->RecomputeScaleKind();
        }
        return true;
    }
    case kLegacyBool:
        *static_cast<uint8_t*>(bound.target) = DrivesTrue(value) ? 1 : 0;
        return true;
    case kLegacyBlendShape:
        // The shape index fills all bits above the kind, so no mask is needed.
        static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight(bound.kind >> 4, value);
        return true;
    case kLegacyGameObjectActive:
        static_cast<GameObject*>(bound.targetObject)->SetActive(DrivesTrue(value));
        return true;
    case kLegacyMaterialFloat:
    case kLegacyMaterialColor:
    case kLegacyMaterialScaleOffset:
        return WriteMaterialProperty(bound, value);
    // Reached by unbound entries, whole transform vectors and object references; nothing is stored
    // for them here.
    default:
        return false;
    }
}

void NotifyBoundObject(const LegacyBoundCurve& bound)
{
    const uint32_t kind = bound.GetKind();
    // Only these two kinds are stored straight into memory, where the object cannot notice the
    // change; the others go through a setter of the renderer, game object or material.
    if ((kind == kLegacyFloat || kind == kLegacyBool) && bound.targetObject != nullptr)
        bound.targetObject->AwakeAfterLoad(16);
}
