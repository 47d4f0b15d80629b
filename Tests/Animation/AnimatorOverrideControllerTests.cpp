// The override controller over a base controller and its clips: the clip lists it gives for playback and
// for its dependencies, what it forwards to its base, when it builds, drops and rebuilds its animation-set
// bindings as the base and the clips change, its place in the base's users, its destruction, its stored
// form (our writer and reader, a serialized file, reference remapping, the type tree) and base chains that
// come back to themselves.

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Animation/OneStateControllerConstant.h"
#include "Tests/Support/SerializedFileRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace velarin;
using ClipList = RuntimeAnimatorController::ClipList;
using OverrideList = AnimatorOverrideController::OverrideList;

class IdRemapper : public GenerateIDFunctor
{
  public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, int32_t) override
    {
        visited.push_back(oldInstanceID);
        return oldInstanceID == 0 ? 0 : oldInstanceID + 1000;
    }
    std::vector<int32_t> visited;
};

PPtr<AnimationClip> Ref(const Object* object)
{
    return PPtr<AnimationClip>(object != nullptr ? object->GetInstanceID() : 0);
}

std::vector<int> Ids(const ClipList& clips)
{
    std::vector<int> ids;
    for (const PPtr<AnimationClip>& clip : clips)
        ids.push_back(clip.GetInstanceID());
    return ids;
}

class AnimatorOverrideControllerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterAnimationClassesOnce();
        MotionMessageReceivers().clear();
        ControllerMessageReceivers().clear();
        walk = NewClip("walk");
        run = NewClip("run");
        jump = NewClip("jump");
        sneak = NewClip("sneak");
        user = NewClip("user");
        base = ProduceAnimationObject<AnimatorController>();
        m_Objects.push_back(base);
        base->SetControllerConstant(BuildOneStateConstant(base->GetAllocator()), 2048);
        base->SetTOS({{11u, "Idle"}});
        base->SetAnimationClips({Ref(walk), Ref(run), Ref(jump)});
        base->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        m_UserList.reset();
        for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
            if (*object != nullptr)
                DestroyObjectImmediate(*object);
    }

    AnimationClip* NewClip(const char* name)
    {
        AnimationClip* clip = NewAnimationClip(name);
        m_Objects.push_back(clip);
        return clip;
    }
    // An override controller of the base, woken as created from code, with the clip "user" as its user.
    AnimatorOverrideController* NewOverride(const OverrideList& clips, bool withUser = true,
                                            RuntimeAnimatorController* over = nullptr)
    {
        auto* controller = ProduceAnimationObject<AnimatorOverrideController>();
        m_Objects.push_back(controller);
        controller->SetController(PPtr<RuntimeAnimatorController>(over != nullptr ? over : base));
        controller->SetClips(clips);
        if (withUser)
        {
            m_UserList = std::make_unique<ObjectReferenceList>(user);
            controller->AddObjectUser(*m_UserList);
        }
        controller->AwakeAfterLoad(0);
        ControllerMessageReceivers().clear();
        return controller;
    }
    void Forget(Object* object)
    {
        std::replace(m_Objects.begin(), m_Objects.end(), object, static_cast<Object*>(nullptr));
    }
    // Whether the list holds an entry for the object's list or node.
    static bool Lists(const ObjectReferenceList& list, const Object* object)
    {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetCounterpartOwner(i) == object)
                return true;
        return false;
    }
    int UserMessages() const
    {
        return static_cast<int>(std::count(ControllerMessageReceivers().begin(), ControllerMessageReceivers().end(),
                                           user->GetInstanceID()));
    }

    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    AnimationClip* jump = nullptr;
    AnimationClip* sneak = nullptr;
    AnimationClip* user = nullptr;
    AnimatorController* base = nullptr;
    std::unique_ptr<ObjectReferenceList> m_UserList;
    std::vector<Object*> m_Objects;
};

TEST_F(AnimatorOverrideControllerTest, IsRegisteredUnderTheRuntimeController)
{
    EXPECT_EQ(Object::GetParentClassID(AnimatorOverrideController::kClassID), RuntimeAnimatorController::kClassID);
    EXPECT_EQ(Object::GetClassNameByID(221), "AnimatorOverrideController");
    EXPECT_EQ(Object::GetParentClassID(Motion::kClassID), NamedObject::kClassID);
    EXPECT_EQ(Object::Produce(Motion::kClassID, 0, kMemAnimation, kCreateObjectDefault), nullptr);
    auto* fresh = ProduceAnimationObject<AnimatorOverrideController>();
    m_Objects.push_back(fresh);
    EXPECT_EQ(fresh->GetControllerReference().GetInstanceID(), 0);
    EXPECT_TRUE(fresh->GetClips().empty());
    EXPECT_FALSE(fresh->IsLinkedToBase());
}

TEST_F(AnimatorOverrideControllerTest, PlaybackAndDependencyClipListsFollowTheOverrideRules)
{
    const int missing = 987654; // an instance ID no object has
    const struct Case
    {
        const char* name;
        OverrideList clips;
        std::vector<int> playback;
        std::vector<int> dependencies;
    } cases[] = {
        {"no overrides",
         {},
         {walk->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()},
         {walk->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()}},
        {"one replaced",
         {{Ref(run), Ref(sneak)}},
         {walk->GetInstanceID(), sneak->GetInstanceID(), jump->GetInstanceID()},
         {walk->GetInstanceID(), sneak->GetInstanceID(), jump->GetInstanceID()}},
        {"the first of two entries wins",
         {{Ref(walk), Ref(sneak)}, {Ref(walk), Ref(jump)}},
         {sneak->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()},
         {sneak->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()}},
        {"an empty override plays the original",
         {{Ref(jump), PPtr<AnimationClip>()}},
         {walk->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()},
         {walk->GetInstanceID(), run->GetInstanceID(), 0}},
        {"an override that does not resolve plays the original",
         {{Ref(walk), PPtr<AnimationClip>(missing)}},
         {walk->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()},
         {missing, run->GetInstanceID(), jump->GetInstanceID()}},
        {"an override that is no clip plays the original",
         {{Ref(walk), PPtr<AnimationClip>(base->GetInstanceID())}},
         {walk->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()},
         {base->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()}},
        {"an entry for a clip the base does not play changes nothing",
         {{Ref(sneak), Ref(walk)}},
         {walk->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()},
         {walk->GetInstanceID(), run->GetInstanceID(), jump->GetInstanceID()}},
    };
    for (const Case& c : cases)
    {
        AnimatorOverrideController* controller = NewOverride(c.clips, false);
        EXPECT_EQ(Ids(controller->CopyClipList()), c.playback) << c.name;
        EXPECT_EQ(Ids(controller->GetClipsToRegister()), c.dependencies) << c.name;
        // Dependency linking skips what does not resolve to a clip.
        controller->RegisterClipUsers();
        const int resolving = static_cast<int>(std::count_if(c.dependencies.begin(), c.dependencies.end(),
                                                             [&](int id)
                                                             {
                                                                 Object* o = ResolveInstanceID(id);
                                                                 return o != nullptr && o->IsDerivedFrom(74);
                                                             }));
        EXPECT_EQ(controller->GetClipReferences().GetCount(), resolving) << c.name;
    }
}

TEST_F(AnimatorOverrideControllerTest, ForwardsTheBasesConstantAndNamesAndAnswersEmptyWithoutBase)
{
    AnimatorOverrideController* controller = NewOverride({{Ref(run), Ref(sneak)}});
    EXPECT_EQ(controller->GetController(), base);
    EXPECT_EQ(controller->GetConstant(), base->GetConstant());
    EXPECT_EQ(controller->NameOfHash(11u), "Idle");
    EXPECT_EQ(controller->NameOfHash(12u), "");

    for (PPtr<RuntimeAnimatorController> none :
         {PPtr<RuntimeAnimatorController>(), PPtr<RuntimeAnimatorController>(987654),
          PPtr<RuntimeAnimatorController>(walk->GetInstanceID())})
    {
        controller->SetController(none);
        EXPECT_EQ(controller->GetController(), nullptr);
        EXPECT_EQ(controller->GetConstant(), nullptr);
        EXPECT_EQ(controller->NameOfHash(11u), "");
        EXPECT_TRUE(controller->CopyClipList().empty());
        EXPECT_TRUE(controller->GetClipsToRegister().empty());
        EXPECT_EQ(controller->GetClipSet(), nullptr);
    }
    // A base without compiled constant builds nothing either.
    auto* empty = ProduceAnimationObject<AnimatorController>();
    m_Objects.push_back(empty);
    controller->SetController(PPtr<RuntimeAnimatorController>(empty));
    EXPECT_EQ(controller->GetClipSet(), nullptr);
}

TEST_F(AnimatorOverrideControllerTest, AwakeEntersTheBasesUsersAndTellsItsOwnUsers)
{
    auto* controller = ProduceAnimationObject<AnimatorOverrideController>();
    m_Objects.push_back(controller);
    controller->SetController(PPtr<RuntimeAnimatorController>(base));
    ObjectReferenceList users(user);
    controller->AddObjectUser(users);
    const int baseUsers = base->GetUsers().GetCount();

    controller->AwakeAfterLoad(0);
    EXPECT_TRUE(controller->IsLinkedToBase());
    EXPECT_TRUE(Lists(base->GetUsers(), controller));
    EXPECT_EQ(base->GetUsers().GetCount(), baseUsers + 1);
    EXPECT_EQ(ControllerMessageReceivers(), std::vector<int>{user->GetInstanceID()});
    // Awake builds nothing; a second awake keeps one entry in the base's users.
    EXPECT_EQ(controller->GetClipReferences().GetCount(), 0);
    controller->AwakeAfterLoad(0);
    EXPECT_EQ(base->GetUsers().GetCount(), baseUsers + 1);

    // A new base: the entry moves.
    auto* other = ProduceAnimationObject<AnimatorController>();
    m_Objects.push_back(other);
    controller->SetController(PPtr<RuntimeAnimatorController>(other));
    controller->AwakeAfterLoad(0);
    EXPECT_FALSE(Lists(base->GetUsers(), controller));
    EXPECT_TRUE(Lists(other->GetUsers(), controller));
}

TEST_F(AnimatorOverrideControllerTest, BuildsItsBindingsOnceFromTheBasesConstantAndTheOverriddenClips)
{
    AnimatorOverrideController* controller = NewOverride({{Ref(run), Ref(sneak)}});
    EXPECT_FALSE(controller->HasAnimationSetBindings());
    const AnimationSetBindings* bindings = controller->GetClipSet();
    ASSERT_NE(bindings, nullptr);
    EXPECT_NE(bindings, base->GetClipSet());
    EXPECT_EQ(bindings->animationSet->m_ClipCount, 3u);
    EXPECT_EQ(controller->GetClipSet(), bindings);
    // The build made the controller a user of the clips it plays, not of the replaced original.
    EXPECT_TRUE(Lists(sneak->GetUsers(), controller));
    EXPECT_TRUE(Lists(walk->GetUsers(), controller));
    EXPECT_TRUE(Lists(jump->GetUsers(), controller));
    EXPECT_FALSE(Lists(run->GetUsers(), controller));
}

TEST_F(AnimatorOverrideControllerTest, AChangedClipOrBaseDropsTheBindingsAndReachesTheUsers)
{
    // A base that was never woken is no user of its clips, so only the override controller's own links
    // carry the clips' messages here.
    auto* quiet = ProduceAnimationObject<AnimatorController>();
    m_Objects.push_back(quiet);
    quiet->SetControllerConstant(BuildOneStateConstant(quiet->GetAllocator()), 2048);
    quiet->SetAnimationClips({Ref(walk), Ref(run), Ref(jump)});
    AnimatorOverrideController* controller = NewOverride({{Ref(run), Ref(sneak)}}, true, quiet);
    ASSERT_NE(controller->GetClipSet(), nullptr);

    // The override clip, then a base clip that is not overridden: each reaches the users and drops the
    // bindings, which the next request builds again.
    for (AnimationClip* changed : {sneak, walk})
    {
        ControllerMessageReceivers().clear();
        changed->NotifyObjectUsers(kDidModifyMotion);
        EXPECT_EQ(UserMessages(), 1) << changed->GetName();
        EXPECT_FALSE(controller->HasAnimationSetBindings()) << changed->GetName();
        EXPECT_NE(controller->GetClipSet(), nullptr);
        EXPECT_TRUE(controller->HasAnimationSetBindings());
    }

    // The replaced original: nothing.
    ControllerMessageReceivers().clear();
    run->NotifyObjectUsers(kDidModifyMotion);
    EXPECT_EQ(UserMessages(), 0);
    EXPECT_TRUE(controller->HasAnimationSetBindings());

    // A change of the base reaches the override controller through the base's users.
    ControllerMessageReceivers().clear();
    quiet->NotifyObjectUsers(kDidModifyAnimatorController);
    EXPECT_EQ(UserMessages(), 1);
    EXPECT_FALSE(controller->HasAnimationSetBindings());
}

TEST_F(AnimatorOverrideControllerTest, AClipChangeHeardThroughAnAwakeBaseReachesTheUsersToo)
{
    AnimatorOverrideController* controller = NewOverride({{Ref(run), Ref(sneak)}});
    ASSERT_NE(controller->GetClipSet(), nullptr);
    // The awake base plays the replaced original: it rebuilds its own set and tells its users, the override
    // controller among them, which passes it on.
    ControllerMessageReceivers().clear();
    run->NotifyObjectUsers(kDidModifyMotion);
    EXPECT_EQ(UserMessages(), 1);
    EXPECT_FALSE(controller->HasAnimationSetBindings());
    // A clip both play reaches it twice (directly and through the base); the bindings go either way.
    ASSERT_NE(controller->GetClipSet(), nullptr);
    ControllerMessageReceivers().clear();
    walk->NotifyObjectUsers(kDidModifyMotion);
    EXPECT_EQ(UserMessages(), 2);
    EXPECT_FALSE(controller->HasAnimationSetBindings());
}

TEST_F(AnimatorOverrideControllerTest, DestroyingTheBaseOrTheOverrideControllerTellsTheUsers)
{
    AnimatorOverrideController* controller = NewOverride({{Ref(run), Ref(sneak)}});
    ASSERT_NE(controller->GetClipSet(), nullptr);
    // The base goes: the override controller hears it, drops its bindings and tells its users.
    Forget(base);
    DestroyObjectImmediate(base);
    EXPECT_GE(UserMessages(), 1);
    EXPECT_FALSE(controller->HasAnimationSetBindings());
    EXPECT_FALSE(controller->IsLinkedToBase());
    EXPECT_EQ(controller->GetClipSet(), nullptr);

    // The override controller goes: its users hear it and every list it was in forgets it.
    ASSERT_NE(m_UserList, nullptr);
    ControllerMessageReceivers().clear();
    controller->RegisterClipUsers();
    Forget(controller);
    DestroyObjectImmediate(controller);
    EXPECT_EQ(UserMessages(), 1);
    EXPECT_EQ(m_UserList->GetCount(), 0);
    EXPECT_EQ(sneak->GetUsers().GetCount(), 0);
}

TEST_F(AnimatorOverrideControllerTest, SavesAndLoadsThroughOurWriterAndReader)
{
    AnimatorOverrideController* controller = NewOverride({{Ref(run), Ref(sneak)}, {Ref(jump), PPtr<AnimationClip>()}});
    controller->SetName("Sneaky");
    ASSERT_NE(controller->GetClipSet(), nullptr);
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*controller, bytes, 0));

    auto* read = ProduceAnimationObject<AnimatorOverrideController>();
    m_Objects.push_back(read);
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_STREQ(read->GetName(), "Sneaky");
    EXPECT_EQ(read->GetControllerReference().GetInstanceID(), base->GetInstanceID());
    EXPECT_EQ(read->GetClips(), controller->GetClips());
    SerializationBuffer again;
    ASSERT_TRUE(WriteObjectToVector(*read, again, 0));
    EXPECT_EQ(again, bytes);
    // Loaded while its base is loaded: awake links it and it plays the overridden clips.
    read->AwakeAfterLoad(0);
    EXPECT_TRUE(Lists(base->GetUsers(), read));
    EXPECT_EQ(Ids(read->CopyClipList()),
              (std::vector<int>{walk->GetInstanceID(), sneak->GetInstanceID(), jump->GetInstanceID()}));
    ASSERT_NE(read->GetClipSet(), nullptr);

    // A second read into a controller with bindings drops them.
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_FALSE(read->HasAnimationSetBindings());

    // Through a serialized file as a new object of its class.
    Object* back = ReadBackThroughSerializedFile(*controller);
    ASSERT_NE(back, nullptr);
    m_Objects.push_back(back);
    ASSERT_EQ(back->GetClassID(), AnimatorOverrideController::kClassID);
    EXPECT_STREQ(static_cast<AnimatorOverrideController*>(back)->GetName(), "Sneaky");
    EXPECT_EQ(static_cast<AnimatorOverrideController*>(back)->GetClips().size(), 2u);
}

TEST_F(AnimatorOverrideControllerTest, StoredFormAndTypeTreeHoldTheFieldsInOrder)
{
    AnimatorOverrideController* controller = NewOverride({{PPtr<AnimationClip>(7), PPtr<AnimationClip>(8)}}, false);
    controller->SetController(PPtr<RuntimeAnimatorController>(5));
    TypeTree tree;
    GenerateTypeTree(*controller, tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimatorOverrideController");
    ASSERT_EQ(tree.m_Children.size(), 3u);
    const std::pair<const char*, const char*> nodes[] = {
        {"m_Name", "string"},
        {"m_Controller", "PPtr<RuntimeAnimatorController>"},
        {"m_Clips", "vector"},
        {"m_Clips.Array.data", "AnimationClipOverride"},
        {"m_Clips.Array.data.m_OriginalClip", "PPtr<AnimationClip>"},
        {"m_Clips.Array.data.m_OverrideClip", "PPtr<AnimationClip>"},
    };
    for (const auto& [path, type] : nodes)
    {
        SCOPED_TRACE(path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, type);
    }

    // Remapping visits the base, then both references of every element, and writes them back.
    IdRemapper remapper;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&remapper);
    controller->TransferRemapReferences(transfer);
    EXPECT_EQ(remapper.visited, (std::vector<int32_t>{5, 7, 8}));
    EXPECT_EQ(controller->GetControllerReference().GetInstanceID(), 1005);
    EXPECT_EQ(controller->GetClips()[0].m_OriginalClip.GetInstanceID(), 1007);
    EXPECT_EQ(controller->GetClips()[0].m_OverrideClip.GetInstanceID(), 1008);
    // Without write-back only visited.
    PPtrRemapTransfer visit(0, false);
    visit.SetGenerateIDFunctor(&remapper);
    controller->TransferRemapReferences(visit);
    EXPECT_EQ(controller->GetControllerReference().GetInstanceID(), 1005);
}

TEST_F(AnimatorOverrideControllerTest, ABaseChainThatComesBackCountsAsNoBase)
{
    AnimatorOverrideController* first = NewOverride({}, false);
    AnimatorOverrideController* second = NewOverride({}, false);
    // first -> second -> base is a chain; then second -> first closes a circle.
    first->SetController(PPtr<RuntimeAnimatorController>(second));
    EXPECT_EQ(first->GetConstant(), base->GetConstant());
    EXPECT_EQ(Ids(first->CopyClipList()).size(), 3u);
    second->SetController(PPtr<RuntimeAnimatorController>(first));
    first->AwakeAfterLoad(0);
    second->AwakeAfterLoad(0);
    EXPECT_FALSE(first->IsLinkedToBase());
    EXPECT_FALSE(second->IsLinkedToBase());
    EXPECT_EQ(first->GetConstant(), nullptr);
    EXPECT_TRUE(second->CopyClipList().empty());
    EXPECT_EQ(first->GetClipSet(), nullptr);
    // Itself as its base.
    first->SetController(PPtr<RuntimeAnimatorController>(first));
    EXPECT_EQ(first->GetController(), nullptr);
}
} // namespace
