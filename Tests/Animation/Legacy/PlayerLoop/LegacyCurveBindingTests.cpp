// Legacy curves bound on a test hierarchy in a running player: shared entries with each state's own curve,
// unbound paths and attributes, single-key curves, the animated transforms, and the values written through
// WriteBoundFloat into transforms, script fields, a behaviour's enabled flag, a game object's activity, blend
// shapes and the renderer's own material instances (never into a slot the renderer does not hold).

#include "Runtime/Animation/Legacy/LegacyCurveBinding.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Animation/Legacy/PlayerLoop/LegacyAnimationPlayerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Lumaquill::FastPropertyName;

// Extends the dancer with Arm, Arm/Hand, Face and Body. Face carries a skinned renderer with two
// blend shapes, Body a mesh renderer with one filled and one empty material slot, so each kind of
// bound target has an object to land on.
class LegacyCurveBindingTest : public LegacyAnimationPlayerTest
{
  protected:
    void SetUp() override
    {
        LegacyAnimationPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        Transform* root = m_Dancer->GetTransformPtr();
        m_Arm = Child("Arm", root);
        m_Hand = Child("Hand", m_Arm->GetTransformPtr());
        m_Face = Child("Face", root);
        m_Body = Child("Body", root);

        // Made through the object system and not attached to a game object, so TearDown has to
        // destroy it explicitly.
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Mesh->Reset();
        m_Mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Two vertices are enough: both shapes move vertex 1 and leave vertex 0 in place.
        const Vector3f vertices[] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)};
        m_Mesh->SetVertices(vertices, 2);
        BlendShapeData shapes;
        for (const char* name : {"Frown", "Blink"})
        {
            BlendShapeVertex moved;
            moved.index = 1;
            moved.vertex = Vector3f(0.0f, 1.0f, 0.0f);
            MeshBlendShape shape;
            // Taken before the push below, so it is the index of the vertex about to be added: 0
            // for Frown, 1 for Blink. The frame index of the channel is taken the same way before
            // its shape is pushed.
            shape.firstVertex = static_cast<uint32_t>(shapes.vertices.size());
            shape.vertexCount = 1;
            shapes.vertices.push_back(moved);
            MeshBlendShapeChannel channel;
            channel.name = name;
            channel.frameIndex = static_cast<int32_t>(shapes.shapes.size());
            channel.frameCount = 1;
            shapes.shapes.push_back(shape);
            shapes.fullWeights.push_back(100.0f);
            // Channels keep the order of the names, so Frown is weight 0 and Blink weight 1 in the
            // checks below.
            shapes.channels.push_back(channel);
        }
        m_Mesh->SetBlendShapeData(shapes);
        m_Skin = static_cast<SkinnedMeshRenderer*>(AddComponent(*m_Face, SkinnedMeshRenderer::kClassID));
        ASSERT_NE(m_Skin, nullptr);
        m_Skin->SetMesh(m_Mesh);
        // The skin is not drawn (this player has no device to skin into); its weights still move.
        m_Skin->SetEnabled(false);

        m_Renderer = static_cast<MeshRenderer*>(AddComponent(*m_Body, MeshRenderer::kClassID));
        ASSERT_NE(m_Renderer, nullptr);
        // A copy, so that writes in a test cannot change the default material. Tests compare it
        // with the renderer's material to see whether an instance was made.
        m_Shared = Material::CreateCopy(*GetDefaultDiffuseMaterial(), 0);
        ASSERT_NE(m_Shared, nullptr);
        m_Shared->SetName("Shared");
        // Slot 0 holds the shared material, slot 1 is empty.
        m_Renderer->SetMaterialCount(2);
        m_Renderer->SetMaterialAt(0, m_Shared);
    }

    void TearDown() override
    {
        // The states go before the mesh and the material they may be driving. The base clears the
        // list again, which then does nothing.
        m_States.clear();
        // Null if SetUp stopped early at a failed assertion.
        if (m_Mesh != nullptr)
            DestroyObjectImmediate(m_Mesh);
        if (m_Shared != nullptr)
            DestroyObjectImmediate(m_Shared);
        // Runs last because it destroys the clips and then takes down the player beneath them.
        LegacyAnimationPlayerTest::TearDown();
    }

    static GameObject* Child(const char* name, Transform* parent)
    {
        GameObject* child = CreateGameObject(name, "Transform", nullptr);
        // Names along the parent chain form the binding path, so the hand is found as "Arm/Hand"
        // and the dancer itself by the empty path.
        child->GetTransformPtr()->SetParent(parent, 0);
        return child;
    }

    // Binds one key below the dancer.
    bool Bind(const char* path, int32_t classID, const char* attribute, LegacyBoundCurve& bound)
    {
        LegacyBindingKey key;
        key.path = path;
        key.classID = classID;
        key.attribute = attribute;
        // The class ID is the same for every script behaviour, and the dancer has two of them, so
        // the script has to say that Receiver is meant.
        if (classID == ::MonoBehaviour::kClassID)
            key.script = NativeOf(m_Receiver)->GetScript();
        // The hash covers path and attribute but neither class nor script, so those have to be
        // told apart by the key's own fields.
        key.hash = LegacyBindingKeyHash(key.path, key.attribute);
        return BindKey(key, *m_Dancer->GetTransformPtr(), bound);
    }

    // Makes count keys at times 0, 1, 2 and so on, each with a value equal to its time. Keys(1)
    // gives the single-key curve that counts as a constant.
    static AnimationCurve Keys(int count)
    {
        AnimationCurve curve;
        for (int i = 0; i < count; ++i)
        {
            Keyframe key{};
            key.time = static_cast<float>(i);
            key.value = static_cast<float>(i);
            curve.AddKey(key);
        }
        return curve;
    }
    // Two keys at 0 and 1 with zero vectors: enough keys not to be a constant, for tests that look
    // at the binding and not at sampled values.
    static AnimationCurveVec3 Keys3()
    {
        AnimationCurveVec3 curve;
        for (int i = 0; i < 2; ++i)
        {
            KeyframeTpl<Vector3f> key{};
            key.time = static_cast<float>(i);
            curve.AddKey(key);
        }
        return curve;
    }
    // Like AddFloat it changes just the curve list; the caller has to call ClipWasModified once
    // all curves are in.
    static void AddPosition(AnimationClip& clip, const char* path)
    {
        Vector3Curve record;
        record.path = path;
        record.curve = Keys3();
        clip.GetPositionCurves().push_back(record);
    }
    void AddFloat(AnimationClip& clip, const char* path, int32_t classID, const char* attribute, int keys)
    {
        FloatCurve record;
        record.path = path;
        record.classID = classID;
        record.attribute = attribute;
        if (classID == ::MonoBehaviour::kClassID)
            record.script = NativeOf(m_Receiver)->GetScript();
        record.curve = Keys(keys);
        clip.GetFloatCurves().push_back(record);
    }

    GameObject* m_Arm = nullptr;
    GameObject* m_Hand = nullptr;
    GameObject* m_Face = nullptr;
    GameObject* m_Body = nullptr;
    Mesh* m_Mesh = nullptr;
    SkinnedMeshRenderer* m_Skin = nullptr;
    MeshRenderer* m_Renderer = nullptr;
    Material* m_Shared = nullptr;
};

TEST_F(LegacyCurveBindingTest, ClipsAnimatingOneTargetShareItsEntryEachStateWithItsOwnCurve)
{
    AnimationClip& walk = *m_Clip;
    // Drops the "height" curve that NewClip puts into every clip, so the indices below start with
    // the curves added here.
    walk.GetFloatCurves().clear();
    AddPosition(walk, "Arm");
    AddFloat(walk, "", ::MonoBehaviour::kClassID, "height", 2);
    walk.ClipWasModified(false);

    AnimationClip& wave = *NewClip(0.0f, 1.0f);
    wave.GetFloatCurves().clear();
    AddPosition(wave, "Arm");
    // No child has this name, which gives the list an entry that cannot be bound.
    AddPosition(wave, "Arm/Missing");
    Vector3Curve scale;
    scale.path = "Arm/Hand";
    scale.curve = Keys3();
    wave.GetScaleCurves().push_back(scale);
    // One key is a constant: bound, but driven by nobody.
    AddFloat(wave, "Arm", Transform::kClassID, "m_LocalScale.x", 1);
    wave.ClipWasModified(false);

    // Built by hand and not with Play, because the states are never stepped; rebinding needs just
    // their clips.
    m_States.push_back(std::make_unique<::AnimationState>());
    m_States.back()->Init("walk", &walk, 0.0, kWrapLoop, false);
    m_States.push_back(std::make_unique<::AnimationState>());
    m_States.back()->Init("wave", &wave, 0.0, kWrapLoop, false);
    ::AnimationState* states[] = {m_States[0].get(), m_States[1].get()};

    LegacyCurveBindings bindings;
    RebindCurves(*m_Dancer, states, 2, bindings);

    // Arm position, height, Arm/Missing position, Arm/Hand scale, Arm m_LocalScale.x: in first-insertion order.
    ASSERT_EQ(bindings.boundCurves.size(), 5u);
    const std::vector<uint32_t> kinds = {bindings.boundCurves[0].GetKind(), bindings.boundCurves[1].GetKind(),
                                         bindings.boundCurves[2].GetKind(), bindings.boundCurves[3].GetKind(),
                                         bindings.boundCurves[4].GetKind()};
    EXPECT_EQ(kinds, (std::vector<uint32_t>{kLegacyLocalPosition, kLegacyFloat, kLegacyUnbound, kLegacyLocalScale,
                                            kLegacyFloat}));
    EXPECT_EQ(bindings.boundCurves[0].targetObject, m_Arm->GetTransformPtr());
    // The entry points straight at the transform's stored position, so a write through it changes
    // the transform in place.
    EXPECT_EQ(bindings.boundCurves[0].target, &m_Arm->GetTransformPtr()->GetLocalPosition());

    ::AnimationState& walking = *m_States[0];
    ::AnimationState& waving = *m_States[1];
    // Each state has one slot per shared entry, also for entries its clip does not animate. Slot i
    // therefore always belongs to boundCurves[i], although walk has two curves of its own.
    ASSERT_EQ(walking.GetCurveCount(), 5);
    ASSERT_EQ(waving.GetCurveCount(), 5);
    // The slots point into the clips' own curve lists. Adding curves to a clip can move them, so a
    // rebind is needed before the slots are used again.
    EXPECT_EQ(walking.GetCurve(0), &walk.GetPositionCurves()[0].curve);
    EXPECT_EQ(waving.GetCurve(0), &wave.GetPositionCurves()[0].curve);
    EXPECT_EQ(walking.GetCurve(1), &walk.GetFloatCurves()[0].curve);
    // Null marks an entry this state does not drive; wave has no "height" curve.
    EXPECT_EQ(waving.GetCurve(1), nullptr);
    // The unbound entry keeps the state's curve; sampling skips the entry, and writing through it does nothing.
    EXPECT_EQ(waving.GetCurve(2), &wave.GetPositionCurves()[1].curve);
    EXPECT_FALSE(WriteBoundFloat(bindings.boundCurves[2], 1.0f));
    EXPECT_EQ(waving.GetCurve(3), &wave.GetScaleCurves()[0].curve);
    // Null even for the clip that holds the curve, since a single key never changes the value.
    EXPECT_EQ(waving.GetCurve(4), nullptr);

    // Each record keeps its key hash for the next rebind.
    EXPECT_EQ(wave.GetScaleCurves()[0].hash, LegacyBindingKeyHash("Arm/Hand", "m_LocalScale"));
    EXPECT_EQ(walk.GetFloatCurves()[0].hash, LegacyBindingKeyHash("", "height"));

    // The hand is below the animated arm: only the arm is listed.
    EXPECT_EQ(bindings.affectedTransforms, (core::vector<Transform*, kMemAnimation>{m_Arm->GetTransformPtr()}));
    // The mask joins the changes of all bound entries: position and scale here, and no rotation
    // bit because no curve turns anything.
    EXPECT_EQ(bindings.transformChangeMask, Transform::kPositionChanged | Transform::kScaleChanged);
}

// What a legacy component does with its states each frame, reduced to float targets: step every enabled
// state, rebind on request, then write each bound float target from the one state that drives it, sampled at
// the state's wrapped time.
class TestLegacyComponent
{
  public:
    // The owner is held by reference and the states by raw pointer, so both must outlive the
    // component; in the test the fixture owns them.
    explicit TestLegacyComponent(GameObject& owner) : m_Owner(owner) {}
    void Frame(double globalTime)
    {
        // Stepping comes first, so the sampling below uses this frame's wrapped times. It may also
        // fire events.
        for (::AnimationState* state : m_States)
            if (state->IsEnabled())
                state->Update(globalTime, *m_Owner.GetTransformPtr());
        const bool rebind = std::any_of(m_States.begin(), m_States.end(),
                                        [](const ::AnimationState* s)
                                        { return (s->m_DirtyMask & ::AnimationState::kDirtyRebind) != 0; });
        // Has to come before the writes: on the first frame the binding list is still empty, and
        // indexing it by a state's curves would run past its end.
        if (rebind)
        {
            RebindCurves(m_Owner, m_States.data(), static_cast<int>(m_States.size()), m_Bindings);
            // One rebind covers all states, so the request is cleared on each of them, not just on
            // the one that asked; otherwise the next frame would rebind again.
            for (::AnimationState* state : m_States)
                state->m_DirtyMask &= ~::AnimationState::kDirtyRebind;
        }
        for (::AnimationState* state : m_States)
        {
            if (!state->ShouldBeSampled())
                continue;
            for (int i = 0; i < state->GetCurveCount(); ++i)
            {
                // A state's curve index is also the index of the shared entry, which holds as long
                // as both come from the same rebind.
                const LegacyBoundCurve& bound = m_Bindings.boundCurves[static_cast<size_t>(i)];
                // The kind test also guards the cast below: position and scale entries hold vector
                // curves and must not be read as AnimationCurve. A null curve means this state
                // does not drive the entry.
                if (bound.GetKind() >= kLegacyFloat && state->GetCurve(i) != nullptr)
                    WriteBoundFloat(
                        bound, static_cast<const AnimationCurve*>(state->GetCurve(i))->Evaluate(state->m_WrappedTime));
            }
        }
    }
    std::vector<::AnimationState*> m_States;
    LegacyCurveBindings m_Bindings;

  private:
    GameObject& m_Owner;
};

// Runs stepping, binding, sampling and writing together, with one curve for each sort of target: a
// script field, a game object's activity, a material colour and a blend shape.
TEST_F(LegacyCurveBindingTest, AComponentsStatesDriveTheHierarchyFrameByFrame)
{
    AnimationClip& clip = *m_Clip;
    clip.GetFloatCurves().clear();
    // Linear ramps over the clip's two seconds.
    auto ramp = [](float from, float to)
    {
        AnimationCurve curve;
        Keyframe first{};
        first.value = from;
        // Both tangents equal the slope of the straight line over two seconds, so the curve has no
        // easing. ramp(0, 4) has slope 2 and gives 1 at 0.5 s and 3 at 1.5 s.
        first.inSlope = first.outSlope = (to - from) / 2.0f;
        // Copied from the first key to take over its slopes; time and value are then replaced.
        Keyframe last = first;
        last.time = 2.0f;
        last.value = to;
        curve.AddKey(first);
        curve.AddKey(last);
        return curve;
    };
    AddFloat(clip, "", ::MonoBehaviour::kClassID, "height", 2);
    // Replaces the two keys AddFloat has just put in, so their count does not matter here.
    clip.GetFloatCurves().back().curve = ramp(0.0f, 4.0f);
    AddFloat(clip, "Arm", GameObject::kClassID, "m_IsActive", 2);
    // Falls by 2 per second: 2 at 0.5 s, which is on, and exactly 0 at 1.5 s, which is off.
    clip.GetFloatCurves().back().curve = ramp(3.0f, -1.0f);
    AddFloat(clip, "Body", Material::kClassID, "_Color.a", 2);
    clip.GetFloatCurves().back().curve = ramp(1.0f, 0.0f);
    AddFloat(clip, "Face", SkinnedMeshRenderer::kClassID, "blendShape.Frown", 2);
    clip.GetFloatCurves().back().curve = ramp(0.0f, 100.0f);
    // Comes after the last curve and before Play, so that the state starts with the clip's new
    // length of two seconds.
    clip.ClipWasModified(false);

    ::AnimationState& state = Play(kWrapLoop);
    // Nothing here asks for a rebind, so the first frame depends on the newly started state
    // carrying that request already.
    TestLegacyComponent component(*m_Dancer);
    component.m_States.push_back(&state);
    double now = 0.0;
    auto frameAt = [&](double seconds)
    {
        // Absolute seconds, not a step; the fixture's own clock is not used in this test.
        now = seconds;
        InUpdate([&] { component.Frame(now); });
    };

    // A quarter of the way through the clip: height 1, activity value 2, alpha 0.75 and blend
    // weight 25.
    frameAt(0.5);
    EXPECT_FLOAT_EQ(m_Receiver->height, 1.0f);
    EXPECT_TRUE(m_Arm->IsActive());
    EXPECT_FLOAT_EQ(m_Skin->GetBlendShapeWeight(0), 25.0f);
    Material* instance = static_cast<Material*>(m_Renderer->GetMaterial(0).Resolve());
    // The first colour write must have replaced the shared material in the slot with the
    // renderer's own copy.
    ASSERT_NE(instance, m_Shared);
    EXPECT_FLOAT_EQ(instance->GetColor(FastPropertyName::Make("_Color")).a, 0.75f);

    // At 1.5 s the activity curve passes zero (off within 0.001 of it); 2.5 s wrap back to 0.5.
    frameAt(1.5);
    EXPECT_FLOAT_EQ(m_Receiver->height, 3.0f);
    EXPECT_FALSE(m_Arm->IsActive());
    frameAt(2.5);
    EXPECT_FLOAT_EQ(m_Receiver->height, 1.0f);
    EXPECT_TRUE(m_Arm->IsActive());
    EXPECT_FLOAT_EQ(m_Skin->GetBlendShapeWeight(0), 25.0f);
}

TEST_F(LegacyCurveBindingTest, FieldsFlagsAndShapesTakeTheirValuesThroughTheWriter)
{
    LegacyBoundCurve bound;
    ASSERT_TRUE(Bind("", ::MonoBehaviour::kClassID, "height", bound));
    EXPECT_EQ(bound.GetKind(), kLegacyFloat);
    EXPECT_TRUE(WriteBoundFloat(bound, 2.5f));
    EXPECT_EQ(m_Receiver->height, 2.5f);

    ASSERT_TRUE(Bind("", ::MonoBehaviour::kClassID, "open", bound));
    EXPECT_EQ(bound.GetKind(), kLegacyBool);
    // Booleans go by distance from zero, not by sign: -0.002 is more than 0.001 away and turns the
    // field on, 0.0005 is not and turns it off.
    EXPECT_TRUE(WriteBoundFloat(bound, -0.002f));
    EXPECT_TRUE(m_Receiver->open);
    EXPECT_TRUE(WriteBoundFloat(bound, 0.0005f));
    EXPECT_FALSE(m_Receiver->open);

    // The behaviour's enabled flag is a "UInt8" marked as a boolean (meta flags 0x101); a plain byte is not
    // animatable.
    ASSERT_TRUE(Bind("", ::MonoBehaviour::kClassID, "m_Enabled", bound));
    EXPECT_EQ(bound.GetKind(), kLegacyBool);
    EXPECT_TRUE(WriteBoundFloat(bound, 0.0f));
    EXPECT_FALSE(NativeOf(m_Receiver)->GetEnabled());
    // The field exists but is an unmarked byte, so the refusal comes from its type; "nothing"
    // below fails because there is no such field.
    EXPECT_FALSE(Bind("", ::MonoBehaviour::kClassID, "raw", bound));
    EXPECT_FALSE(Bind("", ::MonoBehaviour::kClassID, "nothing", bound));

    ASSERT_TRUE(Bind("Arm", GameObject::kClassID, "m_IsActive", bound));
    EXPECT_EQ(bound.GetKind(), kLegacyGameObjectActive);
    // Activity uses the same threshold as a bool field: 0.0009 still counts as off, and -1 counts
    // as on.
    EXPECT_TRUE(WriteBoundFloat(bound, 0.0009f));
    EXPECT_FALSE(m_Arm->IsActive());
    EXPECT_TRUE(WriteBoundFloat(bound, -1.0f));
    EXPECT_TRUE(m_Arm->IsActive());

    // A scale component written in place leaves the transform's scale kind true.
    ASSERT_TRUE(Bind("Arm", Transform::kClassID, "m_LocalScale.y", bound));
    EXPECT_EQ(bound.GetKind(), kLegacyFloat);
    // Read before the write to show that the transform starts with the kind for uniform scale.
    // After y becomes 3 the kind has to be that of (1, 3, 1), so the writer must work it out again
    // and not merely store the float.
    EXPECT_EQ(m_Arm->GetTransformPtr()->GetScaleKind(), Transform::ComputeScaleKind(Vector3f(1.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(WriteBoundFloat(bound, 3.0f));
    EXPECT_EQ(m_Arm->GetTransformPtr()->GetLocalScale().y, 3.0f);
    EXPECT_EQ(m_Arm->GetTransformPtr()->GetScaleKind(), Transform::ComputeScaleKind(Vector3f(1.0f, 3.0f, 1.0f)));

    // Engine classes' trees are kept from start-up to shutdown; a script behaviour's never are.
    ASSERT_NE(GetTypeTreeCache(), nullptr);
    EXPECT_EQ(GetTypeTreeCache()->count(Transform::kClassID), 1u);
    EXPECT_EQ(GetTypeTreeCache()->count(::MonoBehaviour::kClassID), 0u);

    ASSERT_TRUE(Bind("Face", SkinnedMeshRenderer::kClassID, "blendShape.Blink", bound));
    // For a blend shape the bits above the low four hold the channel index. Blink is channel 1,
    // hence 1 << 4.
    EXPECT_EQ(bound.kind, (1u << 4) | kLegacyBlendShape);
    EXPECT_TRUE(WriteBoundFloat(bound, 40.0f));
    EXPECT_EQ(m_Skin->GetBlendShapeWeight(1), 40.0f);
    // No shape of that name, and no such field either.
    EXPECT_FALSE(Bind("Face", SkinnedMeshRenderer::kClassID, "blendShape.Smile", bound));
    // A path that names no child, a component the object does not have.
    EXPECT_FALSE(Bind("Leg", Transform::kClassID, "m_LocalPosition", bound));
    // The shape exists, but on Face; Arm has no skinned renderer to look it up in.
    EXPECT_FALSE(Bind("Arm", SkinnedMeshRenderer::kClassID, "blendShape.Blink", bound));
}

TEST_F(LegacyCurveBindingTest, MaterialAttributesNameSlotPropertyAndComponent)
{
    struct Case
    {
        const char* attribute;
        bool binds;
        uint32_t kind;
        // For colours 0 to 3 in r, g, b, a order; for a texture's scale and offset 0 and 1 are the
        // scale, 2 and 3 the offset, so "offset.y" is 3.
        uint32_t component;
        int32_t slot;
        const char* property;
    };
    // An attribute is an optional "[slot]." prefix, a property and an optional component; without
    // a prefix the slot is 0, and x, y, z, w work as well as r, g, b, a. Slot 7 binds although the
    // renderer has two slots, because binding does not check the count. Refused are unknown or
    // doubled component letters, a prefix without its dot, an empty or signed slot number, and one
    // that does not fit an int32: 2147483648 is one too many.
    const Case cases[] = {
        {"_Color.a", true, kLegacyMaterialColor, 3, 0, "_Color"},
        {"_Color.r", true, kLegacyMaterialColor, 0, 0, "_Color"},
        {"_Color.y", true, kLegacyMaterialColor, 1, 0, "_Color"},
        {"[1]._MainTex.offset.y", true, kLegacyMaterialScaleOffset, 3, 1, "_MainTex"},
        {"_MainTex.offset.x", true, kLegacyMaterialScaleOffset, 2, 0, "_MainTex"},
        {"_MainTex.scale.x", true, kLegacyMaterialScaleOffset, 0, 0, "_MainTex"},
        {"_Glossiness", true, kLegacyMaterialFloat, 0, 0, "_Glossiness"},
        {"[7]._Shininess", true, kLegacyMaterialFloat, 0, 7, "_Shininess"},
        {"_Color.rr", false, 0, 0, 0, nullptr},
        {"_Color.q", false, 0, 0, 0, nullptr},
        {"[2]_Color", false, 0, 0, 0, nullptr},
        {"[-1]._Color.a", false, 0, 0, 0, nullptr},
        {"[+1]._Color.a", false, 0, 0, 0, nullptr},
        {"[]._Color.a", false, 0, 0, 0, nullptr},
        {"[2147483648]._Color.a", false, 0, 0, 0, nullptr},
        {"[99999999999]._Color.a", false, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        LegacyBoundCurve bound;
        const bool binds = Bind("Body", Material::kClassID, c.attribute, bound);
        // Not fatal and labelled with the attribute, so one bad case is named and the rest still
        // run.
        EXPECT_EQ(binds, c.binds) << c.attribute;
        // Refused cases have no property name and leave nothing to compare; a mismatch has been
        // reported just above.
        if (!binds || !c.binds)
            continue;
        EXPECT_EQ(bound.GetKind(), c.kind) << c.attribute;
        // The kind packs three values: the low four bits say what is written, the next 24 hold the
        // property index and the top four the component. For "_Color.a" the top bits are 3.
        EXPECT_EQ(bound.kind >> 28, c.component) << c.attribute;
        EXPECT_EQ(bound.materialIndex, c.slot) << c.attribute;
        EXPECT_EQ(static_cast<int32_t>((bound.kind >> 4) & 0xFFFFFF), FastPropertyName::Make(c.property).index)
            << c.attribute;
        // The target is the renderer and not a material, so the material can be looked up in its
        // slot at the time of each write.
        EXPECT_EQ(bound.targetObject, m_Renderer) << c.attribute;
    }
}

TEST_F(LegacyCurveBindingTest, MaterialWritesLandOnTheRenderersOwnInstanceOfAHeldMaterialOnly)
{
    const FastPropertyName color = FastPropertyName::Make("_Color");
    const FastPropertyName glossiness = FastPropertyName::Make("_Glossiness");
    // Read before any write, as the reference for the check that the shared material stays
    // untouched.
    const ColorRGBAf sharedColor = m_Shared->GetColor(color);

    LegacyBoundCurve alpha;
    ASSERT_TRUE(Bind("Body", Material::kClassID, "_Color.a", alpha));
    EXPECT_TRUE(WriteBoundFloat(alpha, 0.25f));
    // Looked up after the write, because that write is what puts the instance into the slot.
    Material* instance = m_Renderer->GetMaterial(0).Resolve() != nullptr
                             ? static_cast<Material*>(m_Renderer->GetMaterial(0).Resolve())
                             : nullptr;
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, m_Shared);
    // The copy carries the ID of its renderer, which marks it as that renderer's own.
    EXPECT_EQ(instance->GetOwnerRenderer(), m_Renderer->GetInstanceID());
    EXPECT_EQ(instance->GetColor(color).a, 0.25f);
    EXPECT_EQ(m_Shared->GetColor(color).a, sharedColor.a);

    LegacyBoundCurve gloss;
    ASSERT_TRUE(Bind("Body", Material::kClassID, "_Glossiness", gloss));
    EXPECT_TRUE(WriteBoundFloat(gloss, 0.7f));
    // A write to a second property goes to the instance the first write made, so both values live
    // on one material.
    EXPECT_EQ(instance->GetFloat(glossiness), 0.7f);
    // The same instance is written again, not copied once more.
    EXPECT_EQ(m_Renderer->GetMaterial(0).Resolve(), instance);

    // An empty slot, and a slot past the renderer's materials: nothing written, nothing stored.
    LegacyBoundCurve empty;
    // Binding succeeds on an empty slot; it is the write that reports false, without creating a
    // material to fill the slot.
    ASSERT_TRUE(Bind("Body", Material::kClassID, "[1]._MainTex.offset.y", empty));
    EXPECT_FALSE(WriteBoundFloat(empty, 0.5f));
    EXPECT_EQ(m_Renderer->GetMaterial(1).Resolve(), nullptr);
    LegacyBoundCurve beyond;
    ASSERT_TRUE(Bind("Body", Material::kClassID, "[4]._Color.a", beyond));
    EXPECT_FALSE(WriteBoundFloat(beyond, 0.5f));
    // A write to slot 4 must not lengthen the material list to reach it.
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 2);
}
} // namespace
