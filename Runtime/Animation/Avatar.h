#pragma once
// Avatar (class 90): a character's skeleton as the animation runtime sees it, one compiled block (the avatar
// constant) built by the asset tools and here only loaded, checked and handed out, plus the strings behind
// the hashes it uses (m_TOS). Animators link themselves into its users and hear "OnDidModifyAvatar" after
// every load and when it goes away.
//
// Stored as m_Name, m_AvatarSize (the bytes the constant takes from its block, reserved before the read),
// m_Avatar (the constant) and m_TOS (a count, then per entry a key and an aligned string, keys ascending).
//
// Also here: the human bone and muscle names, built once at class initialisation.

#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/ObjectReferenceList.h"

#include <cstdint>

struct MessageIdentifier;

class Avatar : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(Avatar, NamedObject, 90, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint32_t kAllocatorBlockSize = 4096;
    using NameTable = core::map<uint32_t, core::string>;

    explicit Avatar(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Tells the users first, while the constant is still there.
    ~Avatar() override;

    static void RegisterClass() { RegisterObjectClass<Avatar>(); }

    // Tells the users ("OnDidModifyAvatar"); the mode is not used.
    void AwakeAfterLoad(int awakeMode) override;
    // Rebuilds the human-to-avatar node map when it does not hold one entry per human skeleton node.
    void CheckConsistency() override;

    velarin::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    // The constant has a human whose skeleton has nodes.
    bool IsHuman() const;
    const NameTable& GetTOS() const { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }

    // For builders of avatars: the block the constant must live in, and the constant built there with the
    // bytes it took.
    velarin::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetAvatarConstant(velarin::AvatarConstant* constant, uint32_t size);
    void SetTOS(const NameTable& names) { m_TOS = names; }

    void AddObjectUser(ObjectReferenceList& user) { ObjectReferenceList::LinkLists(m_Users, user); }
    void NotifyObjectUsers(const MessageIdentifier& message) { m_Users.NotifyAll(message); }
    const ObjectReferenceList& GetUsers() const { return m_Users; }

  private:
    // The constant the stored form writes: the avatar's own, else a default one made in its block.
    velarin::AvatarConstant* PrepareConstant();

    velarin::memory::ChainedAllocator m_Allocator{kAllocatorBlockSize};
    velarin::AvatarConstant* m_Avatar = nullptr;
    NameTable m_TOS;
    uint32_t m_AvatarSize = 0;
    ObjectReferenceList m_Users;
};

// The 54 human bone names (24 body bones, then 15 left and 15 right finger bones) and the 92 muscle names
// (52 body muscles, then 20 left and 20 right finger muscles), empty until InitializeHumanNames, which the
// Animator's class initialisation runs (its clean-up runs CleanupHumanNames); both are safe to repeat.
constexpr int kHumanBoneNameCount = 54;
constexpr int kHumanMuscleNameCount = 92;
void InitializeHumanNames();
void CleanupHumanNames();
const core::vector<core::string>& GetHumanBoneNames();
const core::vector<core::string>& GetHumanMuscleNames();
