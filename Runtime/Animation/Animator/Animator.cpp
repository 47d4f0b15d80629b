/*
 * Builds, tracks and frees the evaluation set that an Animator plays from. Rebind releases the old
 * set, builds the avatar side and then the controller side, and the Animator counts as bound once
 * m_ControllerMemory in the runtime state is set. Asset messages, deactivation and destruction
 * release the set through ReleaseEvaluationSet, and IsBound builds it again on demand.
 * AwakeAfterLoad also keeps the Animator in the manager list that its update mode calls for, while
 * renderer events drive the visible flag. FindAnimatorBindingRoot picks the transform from which
 * the bindings are made.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/AnimatorEvaluation.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/VelarinAnimation.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(Animator)

namespace
{
velarin::math::float4 Position4(const Vector3f& v)
{
    return velarin::math::Float4(v.x, v.y, v.z, 0.0f);
}

velarin::math::float4 Rotation4(const Quaternionf& q)
{
    return velarin::math::Float4(q.x, q.y, q.z, q.w);
}

velarin::math::float4 Scale4(const Vector3f& v)
{
    return velarin::math::Float4(v.x, v.y, v.z, 1.0f);
}

void OnAnimatorTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(static_cast<int>(data.value));
}

void OnAnimatorAssetModified(Object* receiver, int, MessageData&)
{
    // This only releases, since the set holds constants taken from these assets; the next IsBound
    // call builds a new one.
    static_cast<Animator*>(receiver)->ReleaseEvaluationSet();
}

void OnAnimatorDidAddComponent(Object* receiver, int, MessageData& data)
{
    // The message carries the component's pointer as an integer. SetupCulling clears its list
    // before collecting, so no renderer is registered twice.
    auto* component = reinterpret_cast<Object*>(data.value);
    if (component != nullptr && component->IsDerivedFrom<Renderer>())
        static_cast<Animator*>(receiver)->SetupCulling();
}
} // namespace

Animator::Animator(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Allocator(kMemAnimation), m_Recorder(kMemAnimation), m_AvatarListener(this),
      m_ControllerListener(this)
{
}

Animator::~Animator()
{
    m_AvatarListener.Clear();
    m_ControllerListener.Clear();
    // Renderer callbacks hold this object's address as user data, so they have to be gone before
    // the object is.
    ClearRenderers();
    // An Animator that is destroyed while active was deactivated first; what is left here comes from an
    // Animator that never went through its deactivation (destroyed with its whole scene).
    ReleaseEvaluationSet();
    RemoveFromManagers();
}

void Animator::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnAnimatorTransformChanged);
    RegisterMessageHandler(kClassID, kDidModifyAnimatorController, &OnAnimatorAssetModified);
    RegisterMessageHandler(kClassID, kDidModifyMotion, &OnAnimatorAssetModified);
    RegisterMessageHandler(kClassID, kDidModifyAvatar, &OnAnimatorAssetModified);
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnAnimatorDidAddComponent);
    InitializeHumanNames();
    CreateAnimatorManager();
    RegisterVelarinAnimationModule();
}

void Animator::CleanupClass()
{
    UnregisterVelarinAnimationModule();
    DestroyAnimatorManager();
    CleanupHumanNames();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = true;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

Avatar* Animator::GetAvatar() const
{
    // The reference is resolved on each call and checked by type, so an unresolved or mistyped one
    // reads as null.
    Object* object = ResolveInstanceID(m_Avatar.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom<Avatar>() ? static_cast<Avatar*>(object) : nullptr;
}

RuntimeAnimatorController* Animator::GetController() const
{
    Object* object = ResolveInstanceID(m_Controller.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom<RuntimeAnimatorController>()
               ? static_cast<RuntimeAnimatorController*>(object)
               : nullptr;
}

void Animator::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    // Leaves a list that no longer fits the update mode, so that the checks below can choose the
    // right one. After a switch to kUpdateAnimatePhysics, an Animator with scaled index 3 and
    // physics index -1 is removed here, inList reads false, and AddToManagers asks for the physics
    // list.
    if ((physics && m_PhysicsListIndex == -1) || (!physics && m_ScaledListIndex == -1))
        RemoveFromManagers();
    Rebind();
    SetupCulling();
    const bool inList = m_ScaledListIndex != -1 || m_PhysicsListIndex != -1;
    const bool hasController = m_Controller.GetInstanceID() != 0;
    if (!inList && hasController && IsAddedToManager())
        AddToManagers();
    else if (inList && (!hasController || !IsAddedToManager()))
        RemoveFromManagers();
}

void Animator::Deactivate(int operation)
{
    Super::Deactivate(operation);
    ReleaseEvaluationSet();
    ClearRenderers();
}

void Animator::AddToManagers()
{
    GameObject* owner = GetGameObjectPtr();
    // The controller is tested by its ID alone, so a reference that does not resolve still passes.
    if (!GetEnabled() || owner == nullptr || !owner->IsActiveInHierarchy() || m_Controller.GetInstanceID() == 0)
        return;
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->Add(*this, m_UpdateMode == kUpdateAnimatePhysics ? AnimatorManager::kPhysicsList
                                                                  : AnimatorManager::kScaledList);
}

void Animator::RemoveFromManagers()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->Remove(*this);
    // Both are cleared even without a manager, as a leftover index would read as still being
    // listed.
    m_ScaledListIndex = -1;
    m_PhysicsListIndex = -1;
}

void Animator::TransformChanged(int flags)
{
    // IsBound is not used here, as it could build a whole set for a mere move. Changes missed
    // while unbound are not lost, because binding copies the full transform in
    // StoreWorldTransform.
    if (!IsBoundNoRebind())
        return;
    Transform* transform = GetGameObject().GetTransformPtr();
    if (transform == nullptr)
        return;
    velarin::math::xform& avatarX = m_Set.runtimeState->m_AvatarX;
    // Only the marked parts are refreshed: bit 1 is position, 2 rotation, 8 scale. A flags value
    // of 3 updates t and q and leaves s as it was.
    if ((flags & 1) != 0)
        avatarX.t = Position4(transform->GetPosition());
    if ((flags & 2) != 0)
        avatarX.q = Rotation4(transform->GetRotation());
    if ((flags & 8) != 0)
        avatarX.s = Scale4(transform->GetWorldScaleLossy());
}

bool Animator::IsBoundNoRebind() const
{
    // The avatar side alone does not count: its runtime state exists while the controller memory
    // is still null.
    return m_Set.runtimeState != nullptr && m_Set.runtimeState->m_ControllerMemory.Get() != nullptr;
}

bool Animator::IsBound()
{
    // With no controller to bind, a call on an active object rebuilds the avatar side and still
    // returns false. IsBoundNoRebind is the one to use where only the present state matters.
    if (!IsBoundNoRebind())
        Rebind();
    return IsBoundNoRebind();
}

const velarin::AvatarConstant* Animator::GetAvatarConstantForModule()
{
    // The avatar side is enough here, so a missing controller does not force another rebind. The
    // result is null if there is no set and Rebind builds none, as on an inactive object.
    if (m_Set.runtimeState == nullptr)
        Rebind();
    return m_Set.avatarConstant;
}

void Animator::StoreWorldTransform(AnimatorEvaluationSet& set)
{
    Transform* transform = GetGameObject().GetTransformPtr();
    if (transform == nullptr || set.runtimeState == nullptr)
        return;
    velarin::math::xform& avatarX = set.runtimeState->m_AvatarX;
    avatarX.t = Position4(transform->GetPosition());
    avatarX.q = Rotation4(transform->GetRotation());
    avatarX.s = Scale4(transform->GetWorldScaleLossy());
}

void Animator::Rebind()
{
    GameObject* owner = GetGameObjectPtr();
    // Returns before the release, so a call on an inactive object keeps whatever set it has.
    if (owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    // Has to come before both AddObjectUser calls, because it clears the listeners they register.
    ReleaseEvaluationSet();
    const velarin::AvatarConstant* avatarConstant = nullptr;
    if (Avatar* avatar = GetAvatar())
    {
        avatarConstant = avatar->GetAvatarConstant();
        avatar->AddObjectUser(m_AvatarListener);
    }
    if (!CreateAvatarSide(m_Set, avatarConstant, m_Allocator, m_BindingRoot))
        return;
    if (RuntimeAnimatorController* controller = GetController())
    {
        controller->AddObjectUser(m_ControllerListener);
        CreateControllerSide(m_Set, controller->GetConstant(), controller->GetClipSet(), m_BindingRoot, m_Allocator);
        // One clip with events is enough to turn clipsHaveEvents on; entries that do not resolve
        // to a clip add nothing.
        if (IsBoundNoRebind())
            for (const PPtr<AnimationClip>& clip : controller->CopyClipList())
                if (Object* object = ResolveInstanceID(clip.GetInstanceID()))
                    m_Set.clipsHaveEvents |=
                        object->IsDerivedFrom<AnimationClip>() && static_cast<AnimationClip*>(object)->HasEvents();
    }
}

bool Animator::CreateAvatarSide(AnimatorEvaluationSet& set, const velarin::AvatarConstant* avatarConstant,
                                velarin::memory::Allocator& allocator, Transform*& bindingRoot)
{
    using namespace velarin;
    if (avatarConstant == nullptr)
    {
        set.avatarConstant =
            BuildAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), allocator);
        // Tells ReleaseSet to free this constant; one taken from an Avatar stays the Avatar's.
        set.ownsDefaultAvatar = true;
    }
    else
        set.avatarConstant = const_cast<AvatarConstant*>(avatarConstant);
    if (set.avatarConstant == nullptr)
        return false;
    set.runtimeState = CreateAvatarRuntimeState(allocator);
    set.frameInput = CreateAvatarFrameInput(allocator);
    set.scratch = CreateAvatarScratch(*set.avatarConstant, allocator);
    set.frameResult = CreateAvatarFrameResult(*set.avatarConstant, m_HasTransformHierarchy, allocator);
    // All or nothing: if one block is missing the others are given back, and Rebind then skips the
    // controller side.
    if (set.runtimeState == nullptr || set.frameInput == nullptr || set.scratch == nullptr ||
        set.frameResult == nullptr)
    {
        ReleaseSet(set, allocator);
        return false;
    }
    bindingRoot = FindAnimatorBindingRoot(*this);
    if (bindingRoot == nullptr)
        bindingRoot = GetGameObject().GetTransformPtr();
    // The parameter is passed rather than set.avatarConstant, so without an Avatar the binding
    // code gets null and not the default constant.
    if (bindingRoot != nullptr)
        set.avatarBindings = m_HasTransformHierarchy
                                 ? CreateAvatarTransformBindings(*bindingRoot, avatarConstant, allocator)
                                 : CreateAvatarTransformBindingsFlattened(*bindingRoot, avatarConstant, allocator);
    StoreWorldTransform(set);
    return true;
}

void Animator::CreateControllerSide(AnimatorEvaluationSet& set, const velarin::ControllerConstant* constant,
                                    const AnimationSetBindings* clipSet, Transform* bindingRoot,
                                    velarin::memory::Allocator& allocator)
{
    using namespace velarin;
    // This return and the one for missing bindings leave the avatar side in place and the Animator
    // unbound, since m_ControllerMemory is still null.
    if (constant == nullptr || clipSet == nullptr || clipSet->animationSet == nullptr || bindingRoot == nullptr)
        return;
    set.controllerConstant = constant;
    set.clipSet = clipSet;
    const AvatarConstant* avatar = set.ownsDefaultAvatar ? nullptr : set.avatarConstant;
    set.controllerBindings =
        m_HasTransformHierarchy
            ? CreateAnimatorGenericBindings(*clipSet, *bindingRoot, avatar, constant,
                                            m_AllowConstantClipSamplingOptimization, allocator)
            : CreateAnimatorGenericBindingsFlattened(*clipSet, *bindingRoot, avatar, constant,
                                                     m_AllowConstantClipSamplingOptimization, allocator);
    if (set.controllerBindings == nullptr)
        return;
    FillControllerEvalContext(*set.controllerBindings, set.evalContext);
    // The evaluation reads the Animator's own avatar constant (the default one included).
    set.evalContext.m_Avatar = set.avatarConstant;
    const ValueArrayConstant& animated = *set.controllerBindings->memory->activeValues;
    const AnimationSet& animationSet = *clipSet->animationSet;
    ControllerRuntimeState* state =
        CreateControllerRuntimeState(*constant, set.avatarConstant, animationSet, &animated, allocator);
    set.clipMemory = CreateClipMemorySet(animationSet, set.controllerBindings->constantsAtDefault, allocator);
    ControllerScratch* scratch =
        CreateControllerScratch(*constant, set.avatarConstant, animationSet, animated, allocator);
    set.scratch->m_ControllerScratch = scratch;
    const bool frameRecords =
        CreateControllerFrameRecords(*set.frameInput, *set.frameResult, *constant, animated, allocator);
    if (state == nullptr || set.clipMemory == nullptr || scratch == nullptr || !frameRecords)
    {
        // state is not attached to the set yet, so it is destroyed by hand. ReleaseSet reaches
        // everything else, the avatar side included.
        DestroyControllerRuntimeState(state, allocator);
        ReleaseSet(set, allocator);
        return;
    }
    // Nested Animators would write the same transforms from two jobs at once: such Animators write back on
    // the main thread instead.
    m_WritesBackSerially = SharesTransformsWithAnotherAnimator(*this);
    // Last: this is what makes the Animator bound.
    set.runtimeState->m_ControllerMemory = state;
}

namespace
{
// Searches depth first and stops at the first hit. The starting transform itself is not tested,
// and children without an Animator are still searched below.
bool HasAnimatorBelow(const Transform& transform, const Animator& self)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child == nullptr)
            continue;
        GameObject* owner = child->GetGameObjectPtr();
        Component* other = owner != nullptr ? owner->FindComponentDerivedFrom(Animator::kClassID) : nullptr;
        if ((other != nullptr && other != &self) || HasAnimatorBelow(*child, self))
            return true;
    }
    return false;
}
} // namespace

// True when another Animator sits on an ancestor or a descendant. Siblings and their subtrees do
// not count, as their transforms lie outside this Animator's own subtree.
bool SharesTransformsWithAnotherAnimator(const Animator& animator)
{
    const Transform* own = animator.GetGameObject().GetTransformPtr();
    if (own == nullptr)
        return false;
    for (const Transform* parent = own->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        GameObject* owner = parent->GetGameObjectPtr();
        if (owner != nullptr && owner->FindComponentDerivedFrom(Animator::kClassID) != nullptr)
            return true;
    }
    return HasAnimatorBelow(*own, animator);
}

void Animator::ReleaseEvaluationSet()
{
    // Raised first, while the set still exists, so that a subscriber is told before the memory is
    // freed.
    Object::InvokeEvent(this, kObjectEventAnimatorCleared);
    ReleaseSet(m_Set, m_Allocator);
    m_BindingRoot = nullptr;
    m_ControllerListener.Clear();
    m_AvatarListener.Clear();
    ReleaseSamplingSet();
}

void Animator::ReleaseSet(AnimatorEvaluationSet& set, velarin::memory::Allocator& allocator)
{
    using namespace velarin;
    // Inner blocks go before the blocks that hold the pointers to them: the controller scratch
    // before the scratch, the frame records before the frame result and input, the controller
    // memory before the runtime state. Only the arguments are used, so the allocator passed must
    // be the one the set was built with.
    FreeClipMemorySet(set.clipMemory, allocator);
    DestroyAnimatorGenericBindings(set.controllerBindings, allocator);
    DestroyAvatarTransformBindings(set.avatarBindings, allocator);
    if (set.scratch != nullptr)
        DestroyControllerScratch(set.scratch->m_ControllerScratch, allocator);
    if (set.frameInput != nullptr && set.frameResult != nullptr)
        DestroyControllerFrameRecords(*set.frameInput, *set.frameResult, allocator);
    DestroyAvatarFrameResult(set.frameResult, allocator);
    DestroyAvatarFrameInput(set.frameInput, allocator);
    if (set.runtimeState != nullptr && set.stateBlobSize == 0)
        DestroyControllerRuntimeState(set.runtimeState->m_ControllerMemory.Get(), allocator);
    // A packed runtime state (the recorder's state blob) is one block holding every record: this frees it.
    DestroyAvatarRuntimeState(set.runtimeState, allocator);
    DestroyAvatarScratch(set.scratch, allocator);
    if (set.ownsDefaultAvatar)
        FreeAvatarConstant(set.avatarConstant, allocator);
    // Resets the set to its defaults, so stale pointers are not released a second time.
    set = AnimatorEvaluationSet();
}

void Animator::ClearRenderers()
{
    for (Renderer* renderer : m_Renderers)
        Object::RemoveEventCallback(renderer, &Animator::VisibilityCallback, this);
    m_Renderers.clear();
}

namespace
{
void CollectRenderers(Transform& transform, core::vector<Renderer*>& renderers)
{
    if (GameObject* owner = transform.GetGameObjectPtr())
        if (Component* renderer = owner->FindComponentDerivedFrom(Renderer::kClassID))
            renderers.push_back(static_cast<Renderer*>(renderer));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectRenderers(*child, renderers);
}
} // namespace

void Animator::SetupCulling()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    ClearRenderers();
    // Other culling modes register no renderer callbacks, so the flag has to be set to visible
    // here.
    if (m_CullingMode != kCullBasedOnRenderers)
    {
        m_Visible = true;
        return;
    }
    if (Transform* transform = owner->GetTransformPtr())
        CollectRenderers(*transform, m_Renderers);
    for (Renderer* renderer : m_Renderers)
        Object::AddEventCallback(renderer, &Animator::VisibilityCallback, this);
    // Without renderers no visibility event would come to change the flag. With renderers,
    // m_Visible keeps its former value until a callback arrives.
    if (m_Renderers.empty())
        m_Visible = false;
}

void Animator::VisibilityCallback(void* userData, Object* sender, int eventKind)
{
    auto* animator = static_cast<Animator*>(userData);
    auto anyVisible = [animator]
    {
        return std::any_of(animator->m_Renderers.begin(), animator->m_Renderers.end(),
                           [](const Renderer* r) { return r->IsVisibleInScene(); });
    };
    switch (eventKind)
    {
    case kObjectEventBecameVisible:
        // One visible renderer is enough, whereas a renderer becoming invisible decides nothing
        // until the rest of the list has been asked.
        animator->SetVisible(true);
        break;
    case kObjectEventBecameInvisible:
        animator->SetVisible(anyVisible());
        break;
    case kObjectEventWillDestroy:
    {
        // The dying renderer leaves the list before visibility is asked again, so it cannot keep
        // the Animator visible. Order in the list does not matter, so the last entry fills the
        // gap: A, B, C without A becomes C, B. An emptied list counts as invisible.
        auto& list = animator->m_Renderers;
        auto found = std::find(list.begin(), list.end(), static_cast<Renderer*>(sender));
        if (found != list.end())
        {
            *found = list.back();
            list.pop_back();
        }
        animator->SetVisible(anyVisible());
        break;
    }
    default:
        break;
    }
}

void Animator::SetVisible(bool visible)
{
    const bool became = visible && !m_Visible;
    m_Visible = visible;
    // Only a change from hidden to visible goes on, and only for an Animator that is in a manager
    // list.
    if (!became || (m_ScaledListIndex == -1 && m_PhysicsListIndex == -1))
        return;
    TimeManager* time = GetTimeManagerIfExists();
    // While time stands still nothing is evaluated. IsBound is tested last because it can rebind,
    // which a zero time step should not set off.
    if (time == nullptr || time->GetDeltaTime() == 0.0f || !IsBound())
        return;
    EvaluateAnimatorImmediately(*this);
}

namespace
{
void CollectCandidates(Transform& transform, core::vector<Transform*>& list)
{
    // Each transform is listed before its descendants; the early exit and the tie rule in
    // FindAnimatorBindingRoot rely on this order.
    list.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectCandidates(*child, list);
}

// Skeleton nodes found by path below t, node p standing for t; state is p's running path hash.
int MatchBelow(const velarin::Skeleton& skeleton, uint32_t p, Transform& t, uint32_t state)
{
    int matched = 0;
    int matchedHere = 0;
    const int children = t.GetChildrenCount();
    // Starting at p + 1 relies on the skeleton storing a node after its parent.
    for (uint32_t j = p + 1; j < skeleton.m_Count && children > 0; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != static_cast<int32_t>(p))
            continue;
        for (int k = 0; k < children; ++k)
        {
            // The search starts past the matches so far, so children in skeleton order are hit at
            // the first try; the modulo wraps round to reach the others.
            Transform* child = t.GetChild((matchedHere + k) % children);
            if (child == nullptr)
                continue;
            uint32_t childState = state;
            // The first name gets no separator, so paths hash as Hips and then Hips/Spine, without
            // a leading slash. Continuing from the parent's state means only the new part is
            // hashed.
            if (state != CRC32Begin())
                childState = CRC32Update(childState, "/", 1);
            const char* name = child->GetName();
            childState = CRC32Update(childState, name, std::strlen(name));
            if (CRC32End(childState) != skeleton.m_ID[j])
                continue;
            ++matchedHere;
            // A matched node counts 1 plus everything matched under it; where a node finds no
            // child, its whole subtree adds nothing.
            matched += 1 + MatchBelow(skeleton, j, *child, childState);
            break;
        }
    }
    return matched;
}

int ScoreFlattened(const velarin::AvatarConstant& avatar, Transform& candidate)
{
    int score = 0;
    // Only direct children are looked at, and by bare name instead of path, as in a flattened
    // hierarchy there are no parent paths to follow. A hash listed twice in the avatar scores 2
    // for one child.
    for (int c = 0; c < candidate.GetChildrenCount(); ++c)
    {
        Transform* child = candidate.GetChild(c);
        if (child == nullptr)
            continue;
        const char* name = child->GetName();
        const uint32_t hash = ComputeCRC32(name, std::strlen(name));
        for (uint32_t n = 0; n < avatar.m_SkeletonNameIDCount; ++n)
            score += avatar.m_SkeletonNameIDArray[n] == hash ? 1 : 0;
    }
    return score;
}
} // namespace

Transform* FindAnimatorBindingRoot(Animator& animator)
{
    Transform* own = animator.GetGameObject().GetTransformPtr();
    Avatar* avatar = animator.GetAvatar();
    const velarin::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (own == nullptr || constant == nullptr || constant->m_AvatarSkeleton.Get() == nullptr)
        return own;
    const velarin::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    core::vector<Transform*> candidates;
    // A reserve for the walk, never a bound on it.
    candidates.reserve(2 * static_cast<size_t>(skeleton.m_Count));
    CollectCandidates(*own, candidates);
    Transform* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // Skeleton node 0 stands for the candidate itself, so the candidate's own name does not
        // enter the paths and is free to differ.
        const int score = animator.GetHasTransformHierarchy()
                              ? (skeleton.m_Count == 0 ? 0 : MatchBelow(skeleton, 0, *candidates[i], CRC32Begin()))
                              : ScoreFlattened(*constant, *candidates[i]);
        // Strictly greater, so among equal scores the first one collected wins, which puts a
        // parent ahead of its children.
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
        // Stops once no later candidate can do better, given that a candidate scores at most one
        // per transform below it and that those all follow it in the list. With 10 candidates and
        // a best score of 5 at i = 4, 5 >= 10 - 4 - 1 ends the loop, as candidate 5 has at most 4
        // transforms after it.
        if (static_cast<size_t>(bestScore) >= candidates.size() - i - 1)
            break;
    }
    return bestScore == 0 ? own : best;
}
