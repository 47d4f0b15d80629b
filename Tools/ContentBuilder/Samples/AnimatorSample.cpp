// The Animator sample (Samples/Animator.app): five exhibits in a row on a floor, each an Animator playing a
// controller made with the run-time builders, seen from the front.
//   Generic             a box walker whose controller has two states, "Sway" (it stands and sways) and
//                       "Stride" (it bobs and walks round a circle of kCircleRadius by root motion), switched
//                       by the float parameter "Speed" (SampleStrideDriver sets it from the game time).
//   Humanoid            the synthetic humanoid, its bones shown by boxes, waving its left arm and swinging its
//                       legs by muscle curves; the figure stays in place (no root motion applied).
//   Rigid Body          a walker like the generic one under a kinematic Rigidbody, which takes the root motion.
//   Character Controller a walker under a CharacterController, which takes the root motion through its own
//                       sweep: a wall inside its circle holds it back.
//   Rigid Body 2D       behind, a walker under a kinematic Rigidbody2D shuffling left and right ("Shuffle",
//                       root motion along x, in the 2D body's plane).
//   Skinned Mesh        the skinned mesh sample's column bound to an Animator without transform hierarchy: its
//                       bones are nodes of the Animator's avatar, bent by the clip, never transforms.
//   Sampled Pose        behind, a post whose arm SampleClipPoser swings with GameObject.SampleAnimation every
//                       frame (a clip the behaviour fills itself; no Animator).
// The walkers share one generic avatar (the root and its child "Body", the root-motion node) and one
// controller; their "Stride" clip carries the motion in the body's own curves, from which the Animator takes
// it out again.
//
// Units are metres and degrees; the walkers' clips use seconds.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tools/ContentBuilder/AnimationContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kCircleRadius = 0.5f;
constexpr float kTurnRate = 1.2f;   // radians of heading per second while striding
constexpr float kBodyHeight = 0.5f; // the body's centre above its walker
constexpr float kJointHeight = 1.2f;
constexpr float kBlend = 0.06f; // a transition's blend, in lengths of the state it leaves
constexpr float kExhibitSpacing = 2.55f;

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

uint32_t Hash(const char* text)
{
    return ComputeCRC32(text, std::string(text).size());
}

Quaternionf AboutAxis(const Vector3f& axis, float radians)
{
    const float s = std::sin(0.5f * radians);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * radians));
}

Quaternionf Heading(float t)
{
    return AboutAxis(Vector3f(0.0f, 1.0f, 0.0f), kTurnRate * t);
}

// The shuffling walker's offset along x after t seconds: kShuffleReach each way, once every kShuffleSeconds.
constexpr float kShuffleReach = 0.4f;
constexpr float kShuffleSeconds = 2.0f;
Vector3f ShufflePoint(float t)
{
    return Vector3f(kShuffleReach * std::sin(2.0f * kPi * t / kShuffleSeconds), 0.0f, 0.0f);
}

Quaternionf NoTurn(float)
{
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

// The walker's place on its circle after t seconds of striding, from heading 0 along +z, turning right.
Vector3f CirclePoint(float t)
{
    const float angle = kTurnRate * t;
    return Vector3f(kCircleRadius * (1.0f - std::cos(angle)), 0.0f, kCircleRadius * std::sin(angle));
}

// The walkers' controller: one layer over "Sway" (default) and "Stride", Sway to Stride when "Speed" is above
// 0.5 and back when it is below, blending over kBlend of the state left; "Speed" defaults to 1.
velarin::ControllerConstant* BuildWalkerController(velarin::memory::Allocator& a)
{
    using namespace velarin;
    ValueArrayConstant* parameters = MakeValueArrayConstant(1, kFloatType, a);
    if (parameters == nullptr)
        return nullptr;
    parameters->m_ValueArray[0].m_ID = Hash("Speed");
    ValueArray* defaults = MakeValueArray(*parameters, a);
    if (defaults == nullptr)
        return nullptr;
    defaults->m_FloatValues[0] = 1.0f;
    const auto transition = [&a](uint32_t destination, uint32_t mode, const char* name) -> TransitionConstant*
    {
        ConditionConstant* condition = memory::New<ConditionConstant>(a);
        TransitionConstant* made = memory::New<TransitionConstant>(a);
        OffsetPtr<ConditionConstant>* list = memory::NewArray<OffsetPtr<ConditionConstant>>(a, 1);
        if (condition == nullptr || made == nullptr || list == nullptr)
            return nullptr;
        condition->m_ConditionMode = mode;
        condition->m_EventID = Hash("Speed");
        condition->m_EventThreshold = 0.5f;
        list[0] = condition;
        made->m_ConditionConstantCount = 1;
        made->m_ConditionConstantArray = list;
        made->m_DestinationState = destination;
        made->m_ID = Hash(name);
        made->m_TransitionDuration = kBlend;
        made->m_Atomic = false;
        return made;
    };
    TransitionConstant* toStride = transition(1, kConditionGreater, "Sway -> Stride");
    TransitionConstant* toSway = transition(0, kConditionLess, "Stride -> Sway");
    BlendTreeConstant* swayTree = CreateSingleClipBlendTree(Hash("Sway"), a);
    BlendTreeConstant* strideTree = CreateSingleClipBlendTree(Hash("Stride"), a);
    if (toStride == nullptr || toSway == nullptr || swayTree == nullptr || strideTree == nullptr)
        return nullptr;
    StateConstant* states[] = {CreateStateConstant(&toStride, 1, 1.0f, false, false, 0.0f, &swayTree, 1, Hash("Sway"),
                                                   Hash("Base Layer.Sway"), 0, true, a),
                               CreateStateConstant(&toSway, 1, 1.0f, false, false, 0.0f, &strideTree, 1, Hash("Stride"),
                                                   Hash("Base Layer.Stride"), 0, true, a)};
    if (states[0] == nullptr || states[1] == nullptr)
        return nullptr;
    StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 0, nullptr, 0, 1, a);
    LayerConstant* layer = machine != nullptr ? CreateLayerConstant(0, 0, a) : nullptr;
    return layer != nullptr ? BuildControllerConstant(1, &layer, 1, &machine, parameters, defaults, a) : nullptr;
}

// One layer (IK pass on, the whole body in its mask) over one state playing one clip.
velarin::ControllerConstant* BuildOneClipController(velarin::memory::Allocator& a, const char* state, bool human)
{
    using namespace velarin;
    ValueArrayConstant* parameters = MakeValueArrayConstant(0, kFloatType, a);
    ValueArray* defaults = parameters != nullptr ? MakeValueArray(*parameters, a) : nullptr;
    BlendTreeConstant* tree = CreateSingleClipBlendTree(Hash(state), a);
    if (defaults == nullptr || tree == nullptr)
        return nullptr;
    StateConstant* made = CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, &tree, 1, Hash(state),
                                              Hash((std::string("Base Layer.") + state).c_str()), 0, true, a);
    StateMachineConstant* machine =
        made != nullptr ? CreateStateMachineConstant(&made, 1, 0, nullptr, 0, 1, a) : nullptr;
    LayerConstant* layer = machine != nullptr ? CreateLayerConstant(0, 0, a) : nullptr;
    if (layer == nullptr)
        return nullptr;
    if (human)
        FullHumanPoseMask(layer->m_BodyMask);
    return BuildControllerConstant(1, &layer, 1, &machine, parameters, defaults, a);
}

class AnimatorScene
{
  public:
    explicit AnimatorScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.3f, 0.3f, 0.34f, 1.0f)))
            return Fail(error, "the level has no render settings");
        if (!Materials())
            return Fail(error, "a material cannot be made");
        if (!Floor())
            return Fail(error, "the floor cannot be made");
        if (!WalkerAssets())
            return Fail(error, "the walkers' clips, avatar or controller cannot be made");
        const float x0 = -2.0f * kExhibitSpacing;
        if (!GenericWalker(Vector3f(x0, 0.0f, 0.0f)))
            return Fail(error, "the generic walker cannot be made");
        if (!Humanoid(Vector3f(x0 + kExhibitSpacing, 0.0f, 0.0f)))
            return Fail(error, "the humanoid cannot be made");
        if (!RigidBodyWalker(Vector3f(x0 + 2.0f * kExhibitSpacing, 0.0f, 0.0f)))
            return Fail(error, "the rigid body walker cannot be made");
        if (!ControllerWalker(Vector3f(x0 + 3.0f * kExhibitSpacing, 0.0f, 0.0f)))
            return Fail(error, "the character controller walker cannot be made");
        if (!RigidBody2DWalker(Vector3f(x0 + 1.5f * kExhibitSpacing, 0.0f, 2.4f)))
            return Fail(error, "the 2D rigid body walker cannot be made");
        if (!SkinnedColumn(Vector3f(x0 + 4.0f * kExhibitSpacing, 0.0f, 0.0f)))
            return Fail(error, "the skinned column cannot be made");
        if (!SampledPose(Vector3f(x0 + 2.5f * kExhibitSpacing, 0.0f, 2.4f)))
            return Fail(error, "the sampled pose cannot be made");
        if (!MainCamera() || !AddLight())
            return Fail(error, "the camera or the light cannot be made");
        return true;
    }

  private:
    bool Materials()
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return false;
        m_Floor = m_Scene.AddMaterial("Animator Floor", *diffuse, ColorRGBAf(0.78f, 0.78f, 0.76f, 1.0f));
        m_Warm = m_Scene.AddMaterial("Animator Warm", *diffuse, ColorRGBAf(0.95f, 0.55f, 0.25f, 1.0f));
        m_Cool = m_Scene.AddMaterial("Animator Cool", *diffuse, ColorRGBAf(0.3f, 0.65f, 0.85f, 1.0f));
        m_Green = m_Scene.AddMaterial("Animator Green", *diffuse, ColorRGBAf(0.4f, 0.75f, 0.35f, 1.0f));
        m_Skin = m_Scene.AddMaterial("Animator Skin", *diffuse, ColorRGBAf(0.85f, 0.7f, 0.55f, 1.0f));
        m_Stone = m_Scene.AddMaterial("Animator Stone", *diffuse, ColorRGBAf(0.5f, 0.5f, 0.55f, 1.0f));
        m_Violet = m_Scene.AddMaterial("Animator Violet", *diffuse, ColorRGBAf(0.6f, 0.45f, 0.85f, 1.0f));
        m_BodyMesh = m_Scene.AddMesh("Walker Body", MakeBoxMeshData(Vector3f(0.5f, 0.8f, 0.35f)));
        m_NoseMesh = m_Scene.AddMesh("Walker Nose", MakeBoxMeshData(Vector3f(0.16f, 0.16f, 0.2f)));
        m_Cube = m_Scene.AddMesh("Animator Cube", MakeBoxMeshData(Vector3f(1.0f, 1.0f, 1.0f)));
        return m_Floor != nullptr && m_Warm != nullptr && m_Cool != nullptr && m_Green != nullptr &&
               m_Skin != nullptr && m_Stone != nullptr && m_Violet != nullptr && m_BodyMesh != nullptr &&
               m_NoseMesh != nullptr && m_Cube != nullptr;
    }

    bool Floor()
    {
        const Vector3f size(16.0f, 0.2f, 6.0f);
        Mesh* mesh = m_Scene.AddMesh("Animator Floor", MakeBoxMeshData(size));
        GameObject* floor = m_Scene.NewObject("Floor", Vector3f(0.0f, -0.1f, 1.0f));
        auto* collider = m_Scene.Session().Create<BoxCollider>();
        if (mesh == nullptr || floor == nullptr || collider == nullptr ||
            m_Scene.AddMeshRenderer(*floor, *mesh, *m_Floor) == nullptr)
            return false;
        collider->m_Size = size;
        m_Scene.AddComponent(*floor, *collider);
        m_Scene.Finish(*floor);
        return true;
    }

    // The walkers' avatar, clips and controller.
    bool WalkerAssets()
    {
        ContentSession& session = m_Scene.Session();
        ContentFile& shared = m_Scene.Context().shared;
        m_WalkerAvatar =
            content::MakeGenericAvatar(session, "Walker Avatar", {{"Body", Vector3f(0.0f, kBodyHeight, 0.0f)}}, "Body");
        // Sway: the body rocks about z, 8 degrees each way, once every two seconds.
        AnimationClip* sway =
            content::AnimatorClipBuilder("Sway", 2.0f)
                .Rotation("Body", [](float t)
                          { return AboutAxis(Vector3f(0.0f, 0.0f, 1.0f), 8.0f * kPi / 180.0f * std::sin(kPi * t)); })
                .Build(session);
        // Stride: a step every half second; the body's curves carry the walk round the circle.
        const float length = 2.0f * kPi / kTurnRate;
        AnimationClip* stride = content::AnimatorClipBuilder("Stride", length)
                                    .Position("Body",
                                              [](float t)
                                              {
                                                  const float bob = 0.06f * std::fabs(std::sin(2.0f * kPi * t));
                                                  return CirclePoint(t) + Vector3f(0.0f, kBodyHeight + bob, 0.0f);
                                              })
                                    .Rotation("Body", &Heading)
                                    .Motion(&CirclePoint, &Heading)
                                    .Build(session);
        if (m_WalkerAvatar == nullptr || sway == nullptr || stride == nullptr)
            return false;
        m_WalkerController = content::MakeAnimatorController(session, "Walker Controller", &BuildWalkerController,
                                                             {sway, stride}, {"Speed", "Sway", "Stride"});
        if (m_WalkerController == nullptr)
            return false;
        for (Object* object : {static_cast<Object*>(m_WalkerAvatar), static_cast<Object*>(sway),
                               static_cast<Object*>(stride), static_cast<Object*>(m_WalkerController)})
            shared.Add(*object);
        return true;
    }

    Animator* NewAnimator(Avatar* avatar, AnimatorController& controller)
    {
        auto* animator = m_Scene.Session().Create<Animator>();
        if (animator == nullptr)
            return nullptr;
        animator->SetAvatar(avatar != nullptr ? avatar->GetInstanceID() : 0);
        animator->SetController(controller.GetInstanceID());
        return animator;
    }

    // A walker's object with its Animator (and the components given), its body box and a nose showing its
    // heading, and a label above its start.
    GameObject* Walker(const char* name, const Vector3f& position, Material& material,
                       const std::vector<Component*>& components, const char* behaviour, const char* label,
                       AnimatorController* controller = nullptr)
    {
        GameObject* walker = m_Scene.NewObject(name, position);
        Animator* animator = NewAnimator(m_WalkerAvatar, controller != nullptr ? *controller : *m_WalkerController);
        if (walker == nullptr || animator == nullptr)
            return nullptr;
        for (Component* component : components)
            m_Scene.AddComponent(*walker, *component);
        m_Scene.AddComponent(*walker, *animator);
        if (behaviour != nullptr && !m_Scene.AddBehaviour(*walker, behaviour))
            return nullptr;
        m_Scene.Finish(*walker);
        GameObject* body = m_Scene.NewObject("Body", Vector3f(0.0f, kBodyHeight, 0.0f), walker);
        if (body == nullptr || m_Scene.AddMeshRenderer(*body, *m_BodyMesh, material) == nullptr)
            return nullptr;
        m_Scene.Finish(*body);
        GameObject* nose = m_Scene.NewObject("Nose", Vector3f(0.0f, 0.2f, 0.25f), body);
        if (nose == nullptr || m_Scene.AddMeshRenderer(*nose, *m_NoseMesh, *m_Stone) == nullptr)
            return nullptr;
        m_Scene.Finish(*nose);
        if (!Label(label, position))
            return nullptr;
        return walker;
    }

    bool Label(const char* text, const Vector3f& position)
    {
        return m_Scene.AddLabel(text, position + Vector3f(0.5f, 2.7f, 0.0f), 0.09f, ColorRGBA32(225, 225, 230, 255)) !=
               nullptr;
    }

    bool GenericWalker(const Vector3f& position)
    {
        return Walker("Generic Walker", position, *m_Warm, {}, "SampleStrideDriver", "Generic") != nullptr;
    }

    bool RigidBodyWalker(const Vector3f& position)
    {
        auto* body = m_Scene.Session().Create<Rigidbody>();
        auto* collider = m_Scene.Session().Create<BoxCollider>();
        if (body == nullptr || collider == nullptr)
            return false;
        body->m_UseGravity = false;
        collider->m_Size = Vector3f(0.5f, 0.8f, 0.35f);
        collider->m_Center = Vector3f(0.0f, kBodyHeight, 0.0f);
        return Walker("Rigid Body Walker", position + Vector3f(0.0f, 0.02f, 0.0f), *m_Cool, {body, collider}, nullptr,
                      "Rigid Body") != nullptr;
    }

    // The shuffle's clip and controller; the walker under a kinematic 2D rigid body.
    bool RigidBody2DWalker(const Vector3f& position)
    {
        ContentSession& session = m_Scene.Session();
        AnimationClip* shuffle =
            content::AnimatorClipBuilder("Shuffle", kShuffleSeconds)
                .Position("Body", [](float t) { return ShufflePoint(t) + Vector3f(0.0f, kBodyHeight, 0.0f); })
                .Motion(&ShufflePoint, &NoTurn)
                .Build(session);
        if (shuffle == nullptr)
            return false;
        AnimatorController* controller = content::MakeAnimatorController(
            session, "Shuffle Controller",
            [](velarin::memory::Allocator& a) { return BuildOneClipController(a, "Shuffle", false); }, {shuffle},
            {"Shuffle"});
        auto* body = session.Create<Rigidbody2D>();
        if (controller == nullptr || body == nullptr)
            return false;
        m_Scene.Context().shared.Add(*shuffle);
        m_Scene.Context().shared.Add(*controller);
        body->m_IsKinematic = true;
        body->m_GravityScale = 0.0f;
        return Walker("Rigid Body 2D Walker", position, *m_Violet, {body}, nullptr, "Rigid Body 2D", controller) !=
               nullptr;
    }

    bool ControllerWalker(const Vector3f& position)
    {
        auto* controller = m_Scene.Session().Create<CharacterController>();
        if (controller == nullptr)
            return false;
        controller->m_Height = 1.0f;
        controller->m_Radius = 0.3f;
        controller->m_Center = Vector3f(0.0f, kBodyHeight, 0.0f);
        if (Walker("Controller Walker", position + Vector3f(0.0f, 0.02f, 0.0f), *m_Green, {controller}, nullptr,
                   "Character Controller") == nullptr)
            return false;
        // The wall inside the circle (which reaches 2 kCircleRadius to the right of the start).
        const Vector3f size(0.2f, 1.2f, 2.0f);
        GameObject* wall = m_Scene.NewObject("Wall", position + Vector3f(kWallOffset + 0.5f * size.x, 0.6f, 0.0f));
        auto* collider = m_Scene.Session().Create<BoxCollider>();
        if (wall == nullptr || collider == nullptr || m_Scene.AddMeshRenderer(*wall, *m_Cube, *m_Stone) == nullptr)
            return false;
        wall->GetTransformPtr()->SetLocalScale(size);
        m_Scene.AddComponent(*wall, *collider);
        m_Scene.Finish(*wall);
        return true;
    }

    // The synthetic humanoid's transforms below the Animator, with boxes along its limbs, spine and neck.
    bool Humanoid(const Vector3f& position)
    {
        ContentSession& session = m_Scene.Session();
        Avatar* avatar = content::MakeSyntheticHumanoidAvatar(session, "Synthetic Humanoid");
        if (avatar == nullptr || avatar->GetAvatarConstant() == nullptr)
            return false;
        const auto muscle = [](int index) { return velarin::kClipBodyMuscleSlot + index; };
        using velarin::kHumanBoneMuscles;
        const int leftArm = kHumanBoneMuscles[velarin::kLeftUpperArm][0];
        const int rightArm = kHumanBoneMuscles[velarin::kRightUpperArm][0];
        const int leftForearm = kHumanBoneMuscles[velarin::kLeftLowerArm][0];
        const int leftLeg = kHumanBoneMuscles[velarin::kLeftUpperLeg][0];
        const int rightLeg = kHumanBoneMuscles[velarin::kRightUpperLeg][0];
        // The body stands 1 m up (its centre of mass, in the human's scale); the motion stays at the origin so
        // that the root's height is not taken for motion.
        content::AnimatorClipBuilder wave("Wave", 2.0f);
        wave.Motion([](float) { return Vector3f(0.0f, 0.0f, 0.0f); }, [](float) { return Quaternionf(0, 0, 0, 1); })
            .Slot(velarin::kClipRootSlot + 0, [](float) { return 0.0f; })
            .Slot(velarin::kClipRootSlot + 1, [](float) { return 1.0f; })
            .Slot(velarin::kClipRootSlot + 2, [](float) { return 0.0f; })
            .Slot(velarin::kClipRootSlot + 3, [](float) { return 0.0f; })
            .Slot(velarin::kClipRootSlot + 4, [](float) { return 0.0f; })
            .Slot(velarin::kClipRootSlot + 5, [](float) { return 0.0f; })
            .Slot(velarin::kClipRootSlot + 6, [](float) { return 1.0f; })
            .Slot(muscle(leftArm), [](float t) { return 0.7f + 0.3f * std::sin(2.0f * kPi * t); })
            .Slot(muscle(leftForearm), [](float t) { return 0.5f + 0.5f * std::sin(2.0f * kPi * t); })
            .Slot(muscle(rightArm), [](float) { return -0.6f; })
            .Slot(muscle(leftLeg), [](float t) { return 0.4f * std::sin(kPi * t); })
            .Slot(muscle(rightLeg), [](float t) { return -0.4f * std::sin(kPi * t); });
        AnimationClip* clip = wave.Build(session);
        if (clip == nullptr)
            return false;
        AnimatorController* controller = content::MakeAnimatorController(
            session, "Humanoid Controller",
            [](velarin::memory::Allocator& a) { return BuildOneClipController(a, "Wave", true); }, {clip}, {"Wave"});
        if (controller == nullptr)
            return false;
        for (Object* object :
             {static_cast<Object*>(avatar), static_cast<Object*>(clip), static_cast<Object*>(controller)})
            m_Scene.Context().shared.Add(*object);

        GameObject* figure = m_Scene.NewObject("Humanoid Figure", position);
        Animator* animator = NewAnimator(avatar, *controller);
        if (figure == nullptr || animator == nullptr)
            return false;
        animator->SetApplyRootMotion(false);
        m_Scene.AddComponent(*figure, *animator);
        m_Scene.Finish(*figure);
        const velarin::AvatarConstant& constant = *avatar->GetAvatarConstant();
        const velarin::Skeleton& skeleton = *constant.m_AvatarSkeleton;
        const velarin::SkeletonPose& pose = *constant.m_AvatarSkeletonPose;
        const Avatar::NameTable& names = avatar->GetTOS();
        std::vector<GameObject*> nodes(skeleton.m_Count, nullptr);
        nodes[0] = figure;
        for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        {
            const auto found = names.find(skeleton.m_ID[i]);
            const int32_t parent = skeleton.m_Node[i].m_ParentId;
            if (found == names.end() || parent < 0 || nodes[static_cast<size_t>(parent)] == nullptr)
                return false;
            const std::string path = found->second.c_str();
            const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            const velarin::math::float4& t = pose.m_X[i].t;
            nodes[i] = m_Scene.NewObject(name.c_str(), Vector3f(t.x, t.y, t.z), nodes[static_cast<size_t>(parent)]);
            if (nodes[i] == nullptr)
                return false;
            m_Scene.Finish(*nodes[i]);
        }
        // A box from each node to its first child, for the nodes of the body (not the fingers).
        for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        {
            const std::string name = nodes[i]->GetName();
            if (name.find("Index") != std::string::npos || name.find("Middle") != std::string::npos ||
                name.find("Ring") != std::string::npos || name.find("Little") != std::string::npos ||
                name.find("Thumb") != std::string::npos || name.find("Eye") != std::string::npos || name == "Jaw" ||
                name == "Props")
                continue;
            for (uint32_t c = i + 1; c < skeleton.m_Count; ++c)
            {
                if (skeleton.m_Node[c].m_ParentId != static_cast<int32_t>(i))
                    continue;
                const velarin::math::float4& t = pose.m_X[c].t;
                const Vector3f offset(t.x, t.y, t.z);
                const float thickness = name == "Hips" || name == "Spine" || name == "Chest" ? 0.2f : 0.08f;
                const Vector3f size(std::fabs(offset.x) + thickness, std::fabs(offset.y) + thickness,
                                    std::fabs(offset.z) + thickness);
                GameObject* box = m_Scene.NewObject("Bone Box", offset * 0.5f, nodes[i]);
                if (box == nullptr || m_Scene.AddMeshRenderer(*box, *m_Cube, *m_Skin) == nullptr)
                    return false;
                box->GetTransformPtr()->SetLocalScale(size);
                m_Scene.Finish(*box);
                break;
            }
        }
        return Label("Humanoid", position);
    }

    // The column of the skinned mesh sample whose bones are the nodes "Base Bone" and "Base Bone/Tip Bone" of
    // the Animator's avatar; the clip bends the tip node about z.
    bool SkinnedColumn(const Vector3f& position)
    {
        ContentSession& session = m_Scene.Session();
        Avatar* avatar = content::MakeGenericAvatar(
            session, "Column Avatar",
            {{"Base Bone", Vector3f(0.0f, 0.0f, 0.0f)}, {"Base Bone/Tip Bone", Vector3f(0.0f, kJointHeight, 0.0f)}},
            "");
        AnimationClip* clip =
            content::AnimatorClipBuilder("Bend", 2.5f)
                .Rotation(
                    "Base Bone/Tip Bone", [](float t)
                    { return AboutAxis(Vector3f(0.0f, 0.0f, 1.0f), 30.0f * kPi / 180.0f * std::sin(0.8f * kPi * t)); })
                .Build(session);
        if (avatar == nullptr || clip == nullptr)
            return false;
        AnimatorController* controller = content::MakeAnimatorController(
            session, "Column Controller",
            [](velarin::memory::Allocator& a) { return BuildOneClipController(a, "Bend", false); }, {clip}, {"Bend"});
        const SampleMeshData data = SkinnedColumnMeshData();
        Mesh* mesh = m_Scene.AddMesh("Animator Column", data);
        if (controller == nullptr || mesh == nullptr)
            return false;
        const uint32_t hashes[2] = {Hash("Base Bone"), Hash("Base Bone/Tip Bone")};
        MakeSkinnedColumn(*mesh, data, hashes);
        for (Object* object :
             {static_cast<Object*>(avatar), static_cast<Object*>(clip), static_cast<Object*>(controller)})
            m_Scene.Context().shared.Add(*object);

        GameObject* column = m_Scene.NewObject("Skinned Column", position);
        Animator* animator = NewAnimator(avatar, *controller);
        if (column == nullptr || animator == nullptr)
            return false;
        animator->SetHasTransformHierarchy(false);
        m_Scene.AddComponent(*column, *animator);
        m_Scene.Finish(*column);
        GameObject* body = m_Scene.NewObject("Column Body", Vector3f(0.0f, 0.0f, 0.0f), column);
        auto* renderer = m_Scene.Session().Create<SkinnedMeshRenderer>();
        if (body == nullptr || renderer == nullptr)
            return false;
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(m_Warm));
        renderer->m_Mesh = PPtr<Mesh>(mesh);
        renderer->m_Quality = 2;
        renderer->m_BlendShapeWeights.resize(1, 0.0f);
        m_Scene.AddComponent(*body, *renderer);
        m_Scene.Finish(*body);
        return Label("Skinned Mesh", position);
    }

    // A post with an arm pivoting at its top; the behaviour poses the arm.
    bool SampledPose(const Vector3f& position)
    {
        constexpr float kPostHeight = 1.0f;
        constexpr float kArmLength = 0.9f;
        GameObject* post = m_Scene.NewObject("Sampled Post", position);
        if (post == nullptr || !m_Scene.AddBehaviour(*post, "SampleClipPoser"))
            return false;
        m_Scene.Finish(*post);
        GameObject* column = m_Scene.NewObject("Post", Vector3f(0.0f, 0.5f * kPostHeight, 0.0f), post);
        if (column == nullptr || m_Scene.AddMeshRenderer(*column, *m_Cube, *m_Stone) == nullptr)
            return false;
        column->GetTransformPtr()->SetLocalScale(Vector3f(0.16f, kPostHeight, 0.16f));
        m_Scene.Finish(*column);
        GameObject* arm = m_Scene.NewObject("Arm", Vector3f(0.0f, kPostHeight, 0.0f), post);
        if (arm == nullptr)
            return false;
        m_Scene.Finish(*arm);
        GameObject* box = m_Scene.NewObject("Arm Box", Vector3f(0.5f * kArmLength, 0.0f, 0.0f), arm);
        if (box == nullptr || m_Scene.AddMeshRenderer(*box, *m_Cube, *m_Violet) == nullptr)
            return false;
        box->GetTransformPtr()->SetLocalScale(Vector3f(kArmLength, 0.14f, 0.14f));
        m_Scene.Finish(*box);
        return Label("Sampled Pose", position + Vector3f(0.0f, -1.0f, 0.0f));
    }

    bool MainCamera()
    {
        return m_Scene.AddMainCamera(Vector3f(0.3f, 3.9f, -8.2f), Vector3f(17.0f, 0.0f, 0.0f),
                                     ColorRGBAf(0.12f, 0.13f, 0.16f, 1.0f), 45.0f, 50.0f);
    }

    bool AddLight()
    {
        return m_Scene.AddDirectionalLight(Vector3f(0.0f, 5.0f, -5.0f), Vector3f(40.0f, 25.0f, 0.0f),
                                           ColorRGBAf(1.0f, 0.97f, 0.9f, 1.0f), 0.7f);
    }

  public:
    // How far right of the character controller walker's start the wall's face stands.
    static constexpr float kWallOffset = 0.75f;

  private:
    SampleScene m_Scene;
    Material* m_Floor = nullptr;
    Material* m_Warm = nullptr;
    Material* m_Cool = nullptr;
    Material* m_Green = nullptr;
    Material* m_Skin = nullptr;
    Material* m_Stone = nullptr;
    Material* m_Violet = nullptr;
    Mesh* m_BodyMesh = nullptr;
    Mesh* m_NoseMesh = nullptr;
    Mesh* m_Cube = nullptr;
    Avatar* m_WalkerAvatar = nullptr;
    AnimatorController* m_WalkerController = nullptr;
};
} // namespace

bool BuildAnimatorSample(SampleContext& context, core::string* error)
{
    AnimatorScene scene(context);
    return scene.Build(error);
}
