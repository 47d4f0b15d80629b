/*
 * Maintains a tree of local poses in which world values are derived by walking the parent links
 * upward and changes are pushed downward through the children lists. Notifying setters store a
 * local value and then call SendTransformChanged, which clears the cached matrices of the whole
 * subtree; the WithoutNotification forms leave that step to their caller. m_ScaleKind has to match
 * m_LocalScale, because matrix building and point inversion skip the scale when the kind is 0. A
 * parent link is stored at both ends, in m_Father and in the parent's m_Children: SetParent edits
 * both, and CheckConsistency repairs disagreements. Path searches run over the same tree, or start
 * from the global lists of active objects.
 */
#include "Runtime/Core/Scene/Transform.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr Quaternionf kIdentityRotation(0.0f, 0.0f, 0.0f, 1.0f);
constexpr float kScaleEpsilon = 1e-4f;
constexpr float kRotationEpsilon = 1e-5f;
constexpr float kInverseScaleEpsilon = 1e-5f;
constexpr int kMatrixStackSize = 31;
constexpr int kMaxFindNesting = 2000;
// Counts the FindRelative calls currently nested inside one another. It is a plain int shared by
// all searches, so searches must not run on two threads at once.
int g_FindNesting = 0;
RectTransformCaptureFunction g_CaptureRectState = nullptr;
RectTransformRestoreFunction g_RestoreRectState = nullptr;
const SeamDeclaration kRectTransformReparentSeam("SetRectTransformReparentHooks", "Scene");
std::atomic<uint64_t> g_HierarchyEpoch{1};

// Relaxed order is enough because the epoch is only a change counter: no other data is published
// through it.
void RaiseHierarchyEpoch()
{
    g_HierarchyEpoch.fetch_add(1, std::memory_order_relaxed);
}

// q·v·q*, through the rotation matrix of q.
Vector3f RotateVector(const Quaternionf& q, const Vector3f& v)
{
    return QuaternionToMatrix3x3(q).MultiplyVector3(v);
}

// A quaternion too short to carry a direction becomes the identity instead of being divided by
// nearly zero. An all-zero rotation therefore turns into (0, 0, 0, 1).
Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < kRotationEpsilon)
        return kIdentityRotation;
    return q / length;
}

// An axis scaled to about zero cannot be inverted. Returning 0 collapses that axis in the inverse
// and keeps infinities and NaNs out of the results.
float SafeReciprocal(float s)
{
    return std::fabs(s) > kInverseScaleEpsilon ? 1.0f / s : 0.0f;
}

// An IEEE 754 float is infinite or NaN exactly when all its exponent bits are set, so one integer
// mask covers both cases without any float comparison.
bool IsFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}
} // namespace

// A new object holds all-zero values, which is not an identity pose: the rotation has no length
// and the scale is zero. Reset gives it the identity pose, and Transfer reads a stored one.
Transform::Transform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalRotation(0.0f, 0.0f, 0.0f, 0.0f), m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(0.0f, 0.0f, 0.0f)
{
}

// Classifies a scale so that later code can skip work: (1, 1, 1) gives 0, (2, 2, 2) gives 1, (1,
// 2, 3) gives 2 and (-1, 1, 1) gives 2 | 4 = 6. Components closer than kScaleEpsilon count as
// equal.
int Transform::ComputeScaleKind(const Vector3f& s)
{
    if (std::fabs(s.x - s.y) < kScaleEpsilon && std::fabs(s.y - s.z) < kScaleEpsilon)
    {
        if (std::fabs(s.x - 1.0f) < kScaleEpsilon)
            return 0;
        // A uniform negative scale such as (-2, -2, -2) mirrors the object, which a single
        // positive factor cannot express, so it is classed as non-uniform with the odd-negative
        // bit, giving 6.
        return s.x >= 0.0f ? kUniformScaleBit : (kNonUniformScaleBit | kOddNegativeScaleBit);
    }
    // The sign of the product tells whether an odd number of axes is negative. Two negative axes
    // amount to a rotation and leave the bit clear.
    return kNonUniformScaleBit | (s.x * s.y * s.z < 0.0f ? kOddNegativeScaleBit : 0);
}

void SetRectTransformReparentHooks(RectTransformCaptureFunction capture, RectTransformRestoreFunction restore)
{
    g_CaptureRectState = capture;
    g_RestoreRectState = restore;
}

// --- Hierarchy -----------------------------------------------------------------------------------------------

bool Transform::SetParent(Transform* newParent, int options)
{
    // All refusals come before the first write, so a false result leaves both parents, the
    // children lists and the local values as they were.
    GameObject* owner = GetGameObjectPtr();
    GameObject* newOwner = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    if ((owner != nullptr && owner->IsDestroying()) || (newOwner != nullptr && newOwner->IsDestroying()))
        return false;
    Transform* oldParent = GetParent();
    GameObject* oldOwner = oldParent != nullptr ? oldParent->GetGameObjectPtr() : nullptr;
    if ((oldOwner != nullptr && oldOwner->IsActivating()) || (newOwner != nullptr && newOwner->IsActivating()))
    {
        ReportMessage("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, "", 0,
                      kModeError, GetInstanceID());
        return false;
    }
    // Refuses to attach a transform to itself or to one of its own descendants. Such a link would
    // close a loop, and the upward walks used throughout this class would never end.
    for (Transform* walk = newParent; walk != nullptr; walk = walk->GetParent())
        if (walk == this)
            return false;

    // The world pose depends on the old parent chain, so it has to be read before any link
    // changes.
    RectTransformWorldState rectState;
    const bool hasRectState = g_CaptureRectState != nullptr && g_CaptureRectState(*this, rectState);
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    // With the same parent passed again, the entry is removed here and appended below, so the
    // transform ends up as the last sibling.
    if (oldParent != nullptr)
    {
        TransformList& siblings = oldParent->m_Children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].Get() == this)
            {
                siblings.erase(siblings.begin() + i);
                break;
            }
    }
    if (newParent != nullptr)
        newParent->m_Children.push_back(CachedObjectRef<Transform>(this));
    m_Father = newParent;
    RaiseHierarchyEpoch();

    // With kDisableNotification the local values stay untouched even if kWorldPositionStays is
    // set, so the world pose then follows the new parent.
    if ((options & kDisableNotification) == 0)
    {
        if (options & kWorldPositionStays)
        {
            SetCacheInvalidDown();
            // Rotation is restored before scale because the scale below is measured against the
            // new world rotation.
            SetRotationWithoutNotification(worldRotation);
            SetPositionWithoutNotification(worldPosition);
            // SetWorldRotationAndScale without its own notification: one mask-32 notification follows.
            m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
            // With the local scale at 1, this matrix is the new parent's rotation and scale times
            // the own rotation. Its inverse times the old world matrix leaves what the local scale
            // must supply. Only the diagonal is kept, so shear that a non-uniformly scaled,
            // rotated parent would require is lost.
            Matrix3x3f inverse = GetWorldRotationAndScale();
            inverse.Invert();
            const Matrix3x3f local = inverse * worldRotationAndScale;
            m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
            m_ScaleKind = static_cast<uint8_t>(ComputeScaleKind(m_LocalScale));
            if (hasRectState && g_RestoreRectState != nullptr)
                g_RestoreRectState(*this, rectState);
            // The world pose was kept, so this transform reports only the parenting bit, 32. Its
            // children receive 32 | 1 = 33, as SendTransformChanged adds the position bit on the
            // way down.
            SendTransformChanged(kParentingChanged);
        }
        else
        {
            SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged);
        }
    }
    // Runs on each successful path. It is the only step that clears the subtree's caches when
    // notification is disabled, and otherwise it also drops caches that message handlers rebuilt
    // in the meantime.
    InvalidateCachesDown();
    return true;
}

// Returns 0 for a root and also for a transform its parent does not list, so 0 alone does not
// prove that it is the first child.
int Transform::GetSiblingIndex() const
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return 0;
    for (size_t i = 0; i < parent->m_Children.size(); ++i)
        if (parent->m_Children[i].Get() == this)
            return static_cast<int>(i);
    return 0;
}

void Transform::SetAsLastSibling()
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    TransformList& list = parent->m_Children;
    const int index = GetSiblingIndex();
    // Moving to the place already held returns early and sends no notification.
    if (list.size() < 2 || index == static_cast<int>(list.size()) - 1)
        return;
    list.erase(list.begin() + index);
    list.push_back(CachedObjectRef<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

void Transform::SetAsFirstSibling()
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    TransformList& list = parent->m_Children;
    const int index = GetSiblingIndex();
    if (list.size() < 2 || index == 0)
        return;
    list.erase(list.begin() + index);
    list.insert(list.begin(), CachedObjectRef<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

// The index counts positions after the transform has been taken out. In [A, B, C, D], moving A to
// 2 first leaves [B, C, D] and then gives [B, C, A, D]. Values at or below 0 mean first, and
// values at or past the last position mean last.
void Transform::SetSiblingIndex(int index)
{
    if (index <= 0)
    {
        SetAsFirstSibling();
        return;
    }
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    TransformList& list = parent->m_Children;
    if (index >= static_cast<int>(list.size()) - 1)
    {
        SetAsLastSibling();
        return;
    }
    if (list.size() < 2)
        return;
    list.erase(list.begin() + GetSiblingIndex());
    list.insert(list.begin() + index, CachedObjectRef<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

// Removes only the parent's entry: m_Father keeps its value, and neither a notification nor a new
// epoch follows.
void Transform::RemoveFromParentList()
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    TransformList& list = parent->m_Children;
    // Testing the last entry first spares the search and the shifting when children are removed
    // from back to front.
    if (!list.empty() && list.back().Get() == this)
    {
        list.pop_back();
        return;
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Get() == this)
        {
            list.erase(list.begin() + i);
            return;
        }
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* parent = root->GetParent())
        root = parent;
    return root;
}

// A transform counts as a child of itself, because the walk starts at this. A null argument gives
// false.
bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent())
        if (walk == other)
            return true;
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* walk = GetParent(); walk != nullptr; walk = walk->GetParent())
        ++depth;
    return depth;
}

// --- Local values --------------------------------------------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    SetLocalPosition(position, kPositionChanged);
}

// The mask goes out as given, so the caller must include each bit that the receivers have to see.
void Transform::SetLocalPosition(const Vector3f& position, int changeMask)
{
    m_LocalPosition = position;
    SendTransformChanged(changeMask);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    SendTransformChanged(kRotationChanged);
}

// The scale kind is refreshed before the notification, so a receiver that asks for a matrix
// already gets one built with the new scale.
void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    m_ScaleKind = static_cast<uint8_t>(ComputeScaleKind(scale));
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * 0.017453294f));
}

// Normalizes first, so an all-zero rotation reads as the identity rather than as undefined angles.
Vector3f Transform::GetLocalEulerAngles() const
{
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * 57.295776f;
}

// --- World values --------------------------------------------------------------------------------------------

Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
        position =
            RotateVector(parent->m_LocalRotation, Scale(position, parent->m_LocalScale)) + parent->m_LocalPosition;
    return position;
}

// Multiplies quaternions only, so mirroring by negative scales in the chain does not show in the
// result.
Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
        rotation = parent->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        position =
            RotateVector(parent->m_LocalRotation, Scale(position, parent->m_LocalScale)) + parent->m_LocalPosition;
        rotation = parent->m_LocalRotation * rotation;
    }
}

// Multiplies full matrices from the root down, so shear caused by rotation under a non-uniform
// scale is kept, unlike in GetRotation.
Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    Matrix3x3f local = QuaternionToMatrix3x3(m_LocalRotation) * scale;
    if (const Transform* parent = GetParent())
        return parent->GetWorldRotationAndScale() * local;
    return local;
}

// Removes the world rotation from the combined matrix and reads the diagonal. Shear sits in the
// other elements and is dropped, so the result is exact only for chains without it.
Vector3f Transform::GetWorldScaleLossy() const
{
    Matrix3x3f inverseRotation = QuaternionToMatrix3x3(Inverse(GetRotation()));
    const Matrix3x3f scaleOnly = inverseRotation * GetWorldRotationAndScale();
    return Vector3f(scaleOnly.Get(0, 0), scaleOnly.Get(1, 1), scaleOnly.Get(2, 2));
}

// Converts through the parent's inverse, so along a parent axis scaled to zero the local
// coordinate becomes 0 whatever the requested position was.
void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    if (Transform* parent = GetParent())
        m_LocalPosition = parent->InverseTransformPoint(position);
    else
        m_LocalPosition = position;
}

// Solves parent * local = world for the local rotation, which gives inverse(parent) * world.
void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    if (Transform* parent = GetParent())
        m_LocalRotation = NormalizeSafe(Inverse(parent->GetRotation()) * rotation);
    else
        m_LocalRotation = NormalizeSafe(rotation);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    SendTransformChanged(kRotationChanged);
}

// Stores the product with whatever length it has, where SetRotation would normalize it. Later
// world rotations then carry that length too.
void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    if (Transform* parent = GetParent())
        m_LocalRotation = Inverse(parent->GetRotation()) * rotation;
    else
        m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

// Both conversions read only the parent chain, so neither depends on the other, and receivers get
// one message with both bits set.
void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
}

// Changes the scale only: the own rotation stays and is part of the matrix being inverted. Under
// an unrotated parent with scale 2, a target diagonal of 6 gives a local scale of 3. Off-diagonal
// parts of the result are discarded.
void Transform::SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    const Matrix3x3f local = inverse * rotationAndScale;
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    m_ScaleKind = static_cast<uint8_t>(ComputeScaleKind(m_LocalScale));
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

// Shifts the current position by the gap between the target and the point's present place. With
// the transform at 2, the point at 5 and the target at 9, the result is 9 - 5 + 2 = 6.
Vector3f Transform::PositionForLocalPointAt(const Vector3f& worldTarget, const Vector3f& localPoint) const
{
    return worldTarget - TransformPoint(localPoint) + GetPosition();
}

void Transform::MoveLocalPointTo(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    SetPosition(PositionForLocalPointAt(worldTarget, localPoint));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent())
        result = RotateVector(walk->m_LocalRotation, Scale(result, walk->m_LocalScale)) + walk->m_LocalPosition;
    return result;
}

// Recurses to the root first, because the outermost transform was applied last and has to be
// undone first. Each level then subtracts its position, rotates back and divides by its scale.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    if (const Transform* parent = GetParent())
        result = parent->InverseTransformPoint(result);
    result = RotateVector(Inverse(m_LocalRotation), result - m_LocalPosition);
    // Kind 0 skips the division, so a scale written without refreshing m_ScaleKind would be
    // ignored here.
    if (m_ScaleKind != 0)
        result = Vector3f(result.x * SafeReciprocal(m_LocalScale.x), result.y * SafeReciprocal(m_LocalScale.y),
                          result.z * SafeReciprocal(m_LocalScale.z));
    return result;
}

// Applies rotation only. Positions and scales in the chain have no effect, so a unit rotation
// preserves the vector's length.
Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVector(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVector(Inverse(GetRotation()), direction);
}

// The new rotation multiplies from the left, so the axis is read in the parent's space. An axis
// whose squared length is at most 1e-5 has no usable direction, and the call then does nothing,
// not even notify.
void Transform::RotateAroundLocal(const Vector3f& axis, float radians)
{
    if (SqrMagnitude(axis) <= 1e-5f)
        return;
    const Vector3f unit = Normalize(axis);
    const float s = std::sin(radians * 0.5f);
    const Quaternionf q(unit.x * s, unit.y * s, unit.z * s, std::cos(radians * 0.5f));
    m_LocalRotation = NormalizeSafe(q * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

// Brings the axis into the transform's own space and multiplies from the right, which equals a
// turn about the world axis. The position is not changed, so the transform turns in place.
void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    const Vector3f axis = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(axis) <= 1e-5f)
        return;
    const Vector3f unit = Normalize(axis);
    const float s = std::sin(radians * 0.5f);
    const Quaternionf q(unit.x * s, unit.y * s, unit.z * s, std::cos(radians * 0.5f));
    m_LocalRotation = NormalizeSafe(m_LocalRotation * q);
    SendTransformChanged(kRotationChanged);
}

// --- Matrices ------------------------------------------------------------------------------------------------

int Transform::CalculateLocalTRS(Matrix4x4f& out) const
{
    if (m_ScaleKind == 0)
        out.SetTR(m_LocalPosition, m_LocalRotation);
    else
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_ScaleKind;
}

// Combining kinds with OR cannot count mirrors, and two mirrored levels cancel. When the
// odd-negative bit is set, the chain is therefore walked again and the bit kept only for an odd
// number of mirrored levels. Non-uniform also overrides uniform, so the two scale bits are not
// returned together.
int Transform::FinalizeTypeBits(int bits, const Transform* transform)
{
    if ((bits & kOddNegativeScaleBit) != 0 && transform != nullptr)
    {
        bool odd = false;
        for (const Transform* walk = transform; walk != nullptr; walk = walk->GetParent())
            if (walk->m_ScaleKind & kOddNegativeScaleBit)
                odd = !odd;
        bits = odd ? (bits | kOddNegativeScaleBit) : (bits & ~kOddNegativeScaleBit);
    }
    if (bits & kNonUniformScaleBit)
        bits &= ~kUniformScaleBit;
    return bits;
}

// Climbs until it meets a valid cache or the root, then multiplies back down and leaves each
// visited transform cached. Stopping at a valid ancestor relies on changes having cleared the
// whole subtree below them. As it writes to ancestors, it is not a pure read.
int Transform::GetLocalToWorldMatrix(Matrix4x4f& out)
{
    if (!m_CacheValid)
    {
        Transform* stack[kMatrixStackSize];
        int count = 0;
        Transform* base = nullptr;
        Transform* walk = this;
        while (walk != nullptr)
        {
            if (walk != this && walk->m_CacheValid)
            {
                base = walk;
                break;
            }
            // The array holds 31 transforms. In a chain of 40 uncached ones, the 32nd from the
            // bottom is computed directly and becomes the base for the 31 below it.
            if (count == kMatrixStackSize)
            {
                // Too deep for the stack: the rest of the chain is computed by the plain walk.
                Matrix4x4f unused;
                walk->CalculateTransformMatrixUncached(unused);
                walk->m_CachedLocalToWorld = unused;
                walk->m_CacheValid = 1;
                base = walk;
                break;
            }
            stack[count++] = walk;
            walk = walk->GetParent();
        }
        // The base's type bits already cover its own ancestors, so only the stacked levels remain
        // to be added.
        int bits = base != nullptr ? base->m_CachedTypeBits : 0;
        // Runs from the topmost stacked transform down to this one, since each product needs the
        // finished matrix of the level above it.
        for (int i = count - 1; i >= 0; --i)
        {
            Transform* entry = stack[i];
            Matrix4x4f local;
            bits |= entry->CalculateLocalTRS(local);
            if (base != nullptr)
                MultiplyMatrices3x4(base->m_CachedLocalToWorld, local, entry->m_CachedLocalToWorld);
            else
                entry->m_CachedLocalToWorld = local;
            bits = FinalizeTypeBits(bits, entry);
            entry->m_CachedTypeBits = static_cast<uint8_t>(bits);
            entry->m_CacheValid = 1;
            base = entry;
        }
    }
    out = m_CachedLocalToWorld;
    return m_CachedTypeBits;
}

// Multiplies upward from the own matrix and stops at the first ancestor with a valid cache, whose
// matrix already contains the rest of the chain.
int Transform::CalculateTransformMatrixUncached(Matrix4x4f& out) const
{
    int bits = CalculateLocalTRS(out);
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Matrix4x4f product;
        if (parent->m_CacheValid)
        {
            MultiplyMatrices3x4(parent->m_CachedLocalToWorld, out, product);
            out = product;
            bits |= parent->m_CachedTypeBits;
            break;
        }
        Matrix4x4f local;
        bits |= parent->CalculateLocalTRS(local);
        MultiplyMatrices3x4(local, out, product);
        out = product;
    }
    // Stores the type bits although the method is const and the matrix is not cached. The
    // deep-chain branch of GetLocalToWorldMatrix depends on this: it copies the matrix itself but
    // takes the bits from here.
    const_cast<Transform*>(this)->m_CachedTypeBits = static_cast<uint8_t>(FinalizeTypeBits(bits, this));
    return m_CachedTypeBits;
}

// Inverts each level as inverse scale times inverse translate-rotate and appends the parent's
// inverse on the right, so a world point passes through the root's inverse first. Nothing is
// cached, so each call costs the full depth.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_ScaleKind != 0)
    {
        Matrix4x4f scale;
        scale.SetScale(
            Vector3f(SafeReciprocal(m_LocalScale.x), SafeReciprocal(m_LocalScale.y), SafeReciprocal(m_LocalScale.z)));
        m = scale * m;
    }
    if (const Transform* parent = GetParent())
        m = m * parent->GetWorldToLocalMatrix();
    return m;
}

// Only the axes are free of scale: the position still comes from the full chain, including the
// ancestors' scales.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

int Transform::GetScaleMatrix(Matrix4x4f& out)
{
    Matrix4x4f world;
    const int bits = GetLocalToWorldMatrix(world);
    if (bits & (kUniformScaleBit | kNonUniformScaleBit))
    {
        // The world matrix is an unscaled pose times a remainder, so multiplying by the inverse
        // pose isolates scale and shear. Both share the same position, so the translation left
        // over is rounding error and is set to 0.
        out = GetWorldToLocalMatrixNoScale() * world;
        out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
    }
    else
    {
        out.SetIdentity();
    }
    return bits;
}

// Separates pose and scale where the scale is non-uniform. Otherwise the scale stays inside the
// matrix and is also reported as one factor: 2 under a parent of 3 gives 6.
int Transform::CalculateTransformMatrixSplit(Matrix4x4f& out, Matrix4x4f& scaleOut, float& uniformScaleOut) const
{
    int bits = CalculateLocalTRS(out);
    uniformScaleOut = m_LocalScale.x;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Matrix4x4f local;
        Matrix4x4f product;
        bits |= parent->CalculateLocalTRS(local);
        MultiplyMatrices3x4(local, out, product);
        out = product;
        uniformScaleOut *= parent->m_LocalScale.x;
    }
    bits = FinalizeTypeBits(bits, this);
    // One factor cannot describe a non-uniform chain. The scale moves to its own matrix, the pose
    // is rebuilt without it and the factor becomes 1, so it is not applied twice.
    if (bits & kNonUniformScaleBit)
    {
        scaleOut = GetWorldToLocalMatrixNoScale() * out;
        scaleOut.Get(0, 3) = scaleOut.Get(1, 3) = scaleOut.Get(2, 3) = 0.0f;
        out = GetLocalToWorldMatrixNoScale();
        uniformScaleOut = 1.0f;
    }
    else
    {
        scaleOut.SetIdentity();
    }
    return bits;
}

// --- Changes -------------------------------------------------------------------------------------------------

void Transform::SendTransformChanged(int mask)
{
    // Cleared before the message goes out, so a receiver that asks for this transform's matrix
    // gets a rebuilt one.
    m_CacheValid = 0;
    m_HasChanged = 1;
    // The game object is looked at only when there is something to tell it. A frame's animation write-back
    // notifies thousands of transforms whose local position and rotation other threads have just written;
    // the component's game object reference lies next to those, the flags here lie apart from them.
    if (m_HasChangeReceivers || (mask & kParentingChanged))
        if (GameObject* owner = GetGameObjectPtr())
        {
            if (m_HasChangeReceivers)
            {
                MessageData data(kMessageParameterInt, mask);
                owner->SendMessage(kTransformChanged, data);
            }
            if (mask & kParentingChanged)
                owner->RecheckActivation();
        }
    // A change to a parent's rotation or scale also moves its children, hence the added position
    // bit: mask 2 here arrives as 3 below. The parenting bit is passed on as well, so descendants
    // recheck their activation too.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->SendTransformChanged(mask | kPositionChanged);
}

// Stops at the first transform with receivers. A true result means that the whole subtree was
// visited and its child references resolved, which MarkChildrenChangedDown needs, as it does not
// resolve any itself.
bool Transform::ChangeNotificationOnlyMarksDown()
{
    if (m_HasChangeReceivers)
        return false;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            if (!child->ChangeNotificationOnlyMarksDown())
                return false;
    return true;
}

bool Transform::MarkChangedDown()
{
    // Overlapping jobs store the same values here, so atomic access is enough and the order
    // between them does not matter.
    std::atomic_ref<uint8_t>(m_CacheValid).store(0, std::memory_order_relaxed);
    std::atomic_ref<uint8_t>(m_HasChanged).store(1, std::memory_order_relaxed);
    if (m_HasChangeReceivers)
        return false;
    return MarkChildrenChangedDown();
}

bool Transform::MarkChildrenChangedDown()
{
    // A failure does not end the loop: the recursive call stands before the && so that the
    // remaining children are still marked.
    bool complete = true;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        const CachedObjectRef<Transform>& child = m_Children[i];
        if (!child.IsResolved())
            complete = false;
        else if (Transform* transform = child.Get())
            complete = transform->MarkChangedDown() && complete;
    }
    return complete;
}

uint64_t Transform::GetHierarchyEpoch()
{
    return g_HierarchyEpoch.load(std::memory_order_relaxed);
}

// The caller edits the list after this returns, so the epoch is raised in advance. Later edits
// through a kept reference do not raise it again.
Transform::TransformList& Transform::GetChildrenForAssembly()
{
    RaiseHierarchyEpoch();
    return m_Children;
}

// Clears only the caches, whereas InvalidateCachesDown also sets the changed flag on each
// transform.
void Transform::SetCacheInvalidDown()
{
    m_CacheValid = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->SetCacheInvalidDown();
}

void Transform::InvalidateCachesDown()
{
    m_CacheValid = 0;
    m_HasChanged = 1;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->InvalidateCachesDown();
}

// Reaches a parent before its children and passes the same data object along, so a change a
// receiver makes to it is seen by those that follow.
void Transform::BroadcastMessageDown(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->SendMessage(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->BroadcastMessageDown(message, data);
}

uint32_t Transform::GetSupportedMessages()
{
    GameObject* owner = GetGameObjectPtr();
    return (owner != nullptr && owner->HasMessageReceiver(kTransformChanged)) ? 8u : 0u;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    // Keeps the masked bit itself, so the field holds 8 rather than 1 and must be tested against
    // zero.
    const auto receivers = static_cast<uint8_t>(mask & 8u);
    // Only gaining receivers raises the epoch. Losing them cannot turn an earlier result of
    // ChangeNotificationOnlyMarksDown from true to false.
    if (receivers != 0 && m_HasChangeReceivers == 0)
        RaiseHierarchyEpoch();
    m_HasChangeReceivers = receivers;
}

void Transform::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    RaiseHierarchyEpoch();
    InvalidateCachesDown();
    // In a threaded load no change message is sent from here, and the scale kind is the one
    // Transfer computed while reading.
    if ((awakeMode & kDidLoadThreaded) == 0)
    {
        m_ScaleKind = static_cast<uint8_t>(ComputeScaleKind(m_LocalScale));
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
    }
}

void Transform::Reset()
{
    Component::Reset();
    m_LocalRotation = kIdentityRotation;
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    m_ScaleKind = static_cast<uint8_t>(ComputeScaleKind(m_LocalScale));
    m_CacheValid = 0;
    m_HasChanged = 1;
    // Without a game object there is no one to inform yet, so only the own cache and flags are
    // updated.
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged);
}

// --- Search --------------------------------------------------------------------------------------------------

namespace
{
// Tied to scope so that each return path of FindRelative, early ones included, lowers the count
// again.
struct FindNestingGuard
{
    FindNestingGuard() { ++g_FindNesting; }
    ~FindNestingGuard() { --g_FindNesting; }
};

// The text is a segment inside a longer path and does not end at length, so the lengths are
// compared as well. Otherwise "Arm" would match the start of "Arms".
bool NameMatches(const Transform* transform, const char* text, size_t length)
{
    GameObject* owner = transform->GetGameObjectPtr();
    if (owner == nullptr)
        return false;
    const char* name = owner->GetName();
    return std::strlen(name) == length && std::strncmp(name, text, length) == 0;
}
} // namespace

// Resolves one path segment per call and hands the rest to the transform it found. An empty path
// returns the transform itself, so "Arm/" gives the same result as "Arm".
Transform* Transform::FindRelative(const char* path)
{
    FindNestingGuard guard;
    if (g_FindNesting > kMaxFindNesting)
        return nullptr;
    if (path[0] == '\0')
        return this;
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);

    if (path[0] == '.' && path[1] == '.' && (path[2] == '\0' || path[2] == '/'))
    {
        Transform* parent = GetParent();
        if (path[2] == '\0' || parent == nullptr)
            return parent;
        // Skips the two dots and the slash, so "../Hand" continues in the parent as "Hand".
        return parent->FindRelative(path + 3);
    }
    if (path[0] == '/')
        return FindActiveTransformWithPath(path);

    // Siblings may share a name. If the first "Arm" has no "Hand" below it, the loop goes on to
    // the next "Arm" instead of giving up.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr || !NameMatches(child, path, length))
            continue;
        if (slash == nullptr)
            return child;
        if (Transform* found = child->FindRelative(slash + 1))
            return found;
    }
    return nullptr;
}

namespace
{
Transform* FindInList(ActiveListNode& head, const char* path, bool rootOnly)
{
    // The list is circular with the head as its end marker: the head carries no object, and an
    // empty list ends at once.
    for (ActiveListNode* node = head.next; node != &head; node = node->next)
    {
        GameObject* gameObject = node->owner;
        const char* name = gameObject->GetName();
        const size_t nameLength = std::strlen(name);
        if (std::strncmp(path, name, nameLength) != 0)
            continue;
        Transform* transform = gameObject->GetTransformPtr();
        if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
            continue;
        const char* rest = path + nameLength;
        if (*rest == '/')
            ++rest;
        if (*rest == '\0')
        {
            // An inactive match does not end the search, since an active object with the same name
            // may come later in the list.
            if (gameObject->IsActiveInHierarchy())
                return transform;
            continue;
        }
        Transform* found = transform->FindRelative(rest);
        if (found != nullptr && found->GetGameObjectPtr() != nullptr &&
            found->GetGameObjectPtr()->IsActiveInHierarchy())
            return found;
    }
    return nullptr;
}
} // namespace

// A leading slash limits the first name to roots and is then dropped. An empty path, or just "/",
// gives null.
Transform* FindActiveTransformWithPath(const char* path)
{
    bool rootOnly = false;
    if (path[0] == '/')
    {
        rootOnly = true;
        ++path;
    }
    if (path[0] == '\0')
        return nullptr;
    ActiveObjectLists& lists = GetActiveObjectLists();
    if (Transform* found = FindInList(lists.tagged, path, rootOnly))
        return found;
    return FindInList(lists.untagged, path, rootOnly);
}

// --- Consistency ---------------------------------------------------------------------------------------------

void Transform::CheckConsistency()
{
    Component::CheckConsistency();

    // Non-finite components are set to 0 before the rotation is normalized, because a NaN length
    // would pass the short-length test in NormalizeSafe and spread to all four components.
    float* values[10] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                         &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                         &m_LocalScale.y,    &m_LocalScale.z};
    for (float* value : values)
        if (!IsFinite(*value))
            *value = 0.0f;
    m_LocalRotation = NormalizeSafe(m_LocalRotation);

    if (Transform* parent = GetParent())
    {
        bool listed = false;
        // Compares instance IDs, so the siblings' references need not be resolved for this check.
        for (size_t i = 0; i < parent->m_Children.size() && !listed; ++i)
            listed = parent->m_Children[i].GetInstanceID() == GetInstanceID();
        if (!listed)
        {
            parent->m_Children.push_back(CachedObjectRef<Transform>(this));
            RaiseHierarchyEpoch();
        }
    }

    // The index advances only past entries that are kept, because an erase moves the next entry
    // into the current slot.
    for (size_t i = 0; i < m_Children.size();)
    {
        const int childID = m_Children[i].GetInstanceID();
        if (!Object::IsObjectAvailable(childID) || m_Children[i].Get() == nullptr)
        {
            ReportMessage("CheckConsistency: Transform child can't be loaded", 0, "", 0, kModeError, GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        Transform* child = m_Children[i].Get();
        if (child->GetParent() != this)
        {
            ReportMessage("CheckConsistency: Transform child has another parent", 0, "", 0, kModeError,
                          child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        bool removed = false;
        // Removes later repeats and keeps the first, so the sibling order survives: [A, B, A]
        // becomes [A, B]. The report follows once per child, however many repeats were removed.
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j].GetInstanceID() == childID)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
                continue;
            }
            ++j;
        }
        if (removed)
            ReportMessage("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous "
                          "links from parent",
                          0, "", 0, kModeError, child->GetInstanceID());
        ++i;
    }
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Transform)
