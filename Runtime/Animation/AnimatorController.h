#pragma once
// The animator controller assets. RuntimeAnimatorController (class 93, abstract) is what an Animator plays:
// it keeps the list of its users (Animators, override controllers), which hear
// "OnDidModifyAnimatorController" when a clip of the controller changes and when the controller goes away,
// and its clip-reference list, through which it is a user of every clip it plays. AnimatorController
// (class 91) holds the compiled state-machine graph (the controller constant) in a block of its own, the
// names behind its hashes (m_TOS) and its clip list; awake registers it with its clips and builds the clip
// set (the animation-set bindings) once, in the same block.
//
// Stored as m_Name, m_ControllerSize (the bytes the constant takes from its block, reserved before the
// read), m_Controller (the constant), m_TOS (a count, then per entry a key and an aligned string, keys
// ascending) and m_AnimationClips (a count and the clip references). A constant that is damaged or fails
// its checks is dropped: the controller then has no constant and no clip set, and its Animators stay
// unbound.

#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/ObjectReferenceList.h"

#include <cstdint>

class AnimationClip;
struct AnimationSetBindings;
struct MessageIdentifier;

class RuntimeAnimatorController : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, 93, true)

  public:
    using ClipList = core::vector<PPtr<AnimationClip>>;

    explicit RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Tells the users that are left, then leaves every clip and user list.
    ~RuntimeAnimatorController() override;

    static void RegisterClass() { RegisterObjectClass<RuntimeAnimatorController>(); }

    virtual const velarin::ControllerConstant* GetConstant() const = 0;
    virtual const AnimationSetBindings* GetClipSet() const = 0;
    virtual ClipList CopyClipList() const = 0;
    // The name of a hash of the constant; empty when unknown.
    virtual core::string NameOfHash(uint32_t hash) const = 0;
    // Enters the controller in the users list of every clip of GetClipsToRegister that resolves.
    virtual void RegisterClipUsers();
    virtual ClipList GetClipsToRegister() const = 0;

    void AddObjectUser(ObjectReferenceList& user) { ObjectReferenceList::LinkLists(m_Users, user); }
    void AddObjectUser(ObjectReferenceNode& user) { m_Users.AddNode(user); }
    // Sends the message to every user, the most recently added first.
    void NotifyObjectUsers(const MessageIdentifier& message) { m_Users.NotifyAll(message); }
    const ObjectReferenceList& GetUsers() const { return m_Users; }
    const ObjectReferenceList& GetClipReferences() const { return m_ClipReferences; }

  protected:
    ObjectReferenceList m_Users;
    ObjectReferenceList m_ClipReferences;
};

class AnimatorController : public RuntimeAnimatorController
{
    ZORVA_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController, 91, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint32_t kAllocatorBlockSize = 4096;
    using NameTable = core::map<uint32_t, core::string>;

    explicit AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Tells the users while the constant is still there, then frees the block with everything in it.
    ~AnimatorController() override;

    static void RegisterClass() { RegisterObjectClass<AnimatorController>(); }
    // Registers the handler of "OnDidModifyMotion".
    static void InitializeClass();

    // Registers the clip users and builds the clip set, once, when a constant is there.
    void AwakeAfterLoad(int awakeMode) override;

    const velarin::ControllerConstant* GetConstant() const override { return m_Controller; }
    const AnimationSetBindings* GetClipSet() const override { return m_ClipSet; }
    ClipList CopyClipList() const override { return m_AnimationClips; }
    core::string NameOfHash(uint32_t hash) const override;
    ClipList GetClipsToRegister() const override { return CopyClipList(); }

    const NameTable& GetTOS() const { return m_TOS; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }

    // For builders of controllers: the block the constant must live in, the constant built there with the
    // bytes it took, its names and its clips.
    velarin::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetControllerConstant(velarin::ControllerConstant* constant, uint32_t size);
    void SetTOS(const NameTable& names) { m_TOS = names; }
    void SetAnimationClips(const ClipList& clips) { m_AnimationClips = clips; }

    // A clip of the controller changed: every user hears "OnDidModifyAnimatorController".
    void OnDidModifyMotion();

  private:
    velarin::ControllerConstant* PrepareConstant();
    template <class TransferFunction> void TransferClipList(TransferFunction& transfer);

    ClipList m_AnimationClips;
    velarin::memory::ChainedAllocator m_Allocator{kAllocatorBlockSize};
    velarin::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    AnimationSetBindings* m_ClipSet = nullptr;
    NameTable m_TOS;
};
