// The stored forms of the emitters and the animator: their type trees field by field, and every stored field
// through the serialized-file writer and reader, with the animator's clamps and autodestruct state on load.

#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Particles/OlderParticleTestSupport.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tests/Support/TypeTreeFields.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Checks what the older emitters and the animator put into a file, first as a description and then
// as data. The first test generates a type tree for each component and compares names, types,
// order and flags; the others configure a component, send it through a serialized file and compare
// the new object that comes back. Components are made by the base fixture and go with their game
// objects, while each object read back belongs to the test, which destroys it.
class OlderParticleStoredFormTest : public OlderParticleTest
{
};

// The fields both emitters share, in stored order. A position here is also the child index used in
// the flag checks below: 1 is m_Enabled, 2 is m_Emit, 17 is the world space switch and 18 is
// m_OneShot. Inserting or moving an entry shifts those indices, so the checks must move with it.
const std::vector<std::string> kEmitterFields = {"m_GameObject:PPtr<GameObject>",
                                                 "m_Enabled:bool",
                                                 "m_Emit:bool",
                                                 "minSize:float",
                                                 "maxSize:float",
                                                 "minEnergy:float",
                                                 "maxEnergy:float",
                                                 "minEmission:float",
                                                 "maxEmission:float",
                                                 "worldVelocity:Vector3f",
                                                 "localVelocity:Vector3f",
                                                 "rndVelocity:Vector3f",
                                                 "emitterVelocityScale:float",
                                                 "tangentVelocity:Vector3f",
                                                 "angularVelocity:float",
                                                 "rndAngularVelocity:float",
                                                 "rndRotation:bool",
                                                 "Simulate in Worldspace?:bool",
                                                 "m_OneShot:bool"};

// Takes the first list by value, so appending the emitter's own fields leaves the shared constant
// unchanged for the next caller.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(OlderParticleStoredFormTest, TheTypeTreesHoldTheFieldsInOrderWithTheirFlagsAndAlignment)
{
    GameObject& object = MakeObject("typed");
    auto& ellipsoid = Add<EllipsoidParticleEmitter>(object);
    TypeTree tree;
    GenerateTypeTree(ellipsoid, tree, 0);
    EXPECT_EQ("Base:EllipsoidParticleEmitter", std::string(tree.m_Name.c_str()) + ":" + tree.m_Type.c_str());
    EXPECT_EQ(2, tree.m_Version);
    // The emitter's own fields come after the shared ones, so the indices of the shared list hold
    // for this tree as well.
    EXPECT_EQ(Concat(kEmitterFields, {"m_Ellipsoid:Vector3f", "m_MinEmitterRange:float"}), FieldsOf(tree));
    EXPECT_EQ(kHideInEditorMask, tree.m_Children[1]->m_MetaFlag);
    // Flags are compared whole, so an additional flag fails just as a lost one does. m_Emit ends a
    // run of bools and is followed by a float, which is why the alignment flag sits on it.
    EXPECT_EQ(0x800 | kAlignBytesFlag, tree.m_Children[2]->m_MetaFlag);
    // Child 17 is a bool followed by another bool, so it carries no alignment; child 18 is the
    // last bool before the m_Ellipsoid vector and does.
    EXPECT_EQ(0, tree.m_Children[17]->m_MetaFlag);
    EXPECT_EQ(kAlignBytesFlag, tree.m_Children[18]->m_MetaFlag);

    GameObject& other = MakeObject("meshy");
    auto& mesh = Add<MeshParticleEmitter>(other);
    TypeTree meshTree;
    GenerateTypeTree(mesh, meshTree, 0);
    EXPECT_EQ(Concat(kEmitterFields, {"m_InterpolateTriangles:bool", "m_Systematic:bool", "m_MinNormalVelocity:float",
                                      "m_MaxNormalVelocity:float", "m_Mesh:PPtr<Mesh>"}),
              FieldsOf(meshTree));
    // Here m_OneShot is followed by two more bools, so the run goes on to m_Systematic at index 20
    // and the alignment moves there with it. The same shared field therefore has different flags
    // in the two emitters.
    EXPECT_EQ(0, meshTree.m_Children[18]->m_MetaFlag);
    EXPECT_EQ(kAlignBytesFlag, meshTree.m_Children[20]->m_MetaFlag);

    auto& animator = Add<ParticleAnimator>(object);
    TypeTree animatorTree;
    GenerateTypeTree(animator, animatorTree, 0);
    // The additional parentheses keep the commas inside the braces from being taken as separators
    // of macro arguments.
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "Does Animate Color?:bool",
                                        "colorAnimation[0]:ColorRGBA", "colorAnimation[1]:ColorRGBA",
                                        "colorAnimation[2]:ColorRGBA", "colorAnimation[3]:ColorRGBA",
                                        "colorAnimation[4]:ColorRGBA", "worldRotationAxis:Vector3f",
                                        "localRotationAxis:Vector3f", "sizeGrow:float", "rndForce:Vector3f",
                                        "force:Vector3f", "damping:float", "stopSimulation:bool", "autodestruct:bool"}),
              FieldsOf(animatorTree));
    // The colour switch is a lone bool ahead of the colours, so it is aligned by itself.
    EXPECT_EQ(kAlignBytesFlag, animatorTree.m_Children[1]->m_MetaFlag);
    // Child 2 is the first of the five colours; each channel is part of one packed unsigned
    // integer, not a field of its own.
    EXPECT_EQ((std::vector<std::string>{"rgba:unsigned int"}), FieldsOf(*animatorTree.m_Children[2]));
    // Child 14 is autodestruct, the last field. It follows another bool and has nothing after it,
    // and it is expected to carry no flag.
    EXPECT_EQ(0, animatorTree.m_Children[14]->m_MetaFlag);
}

TEST_F(OlderParticleStoredFormTest, EmittersKeepEveryStoredFieldThroughASerializedFile)
{
    GameObject& object = MakeObject("stored");
    // The callback fills the settings before the component joins the game object. The two ends of
    // each range differ, as do the vectors from one another, so fields swapped between writer and
    // reader would be noticed.
    auto& ellipsoid = Add<EllipsoidParticleEmitter>(object,
                                                    [](EllipsoidParticleEmitter& e)
                                                    {
                                                        ParticleEmitterSettings& s = e.GetSettings();
                                                        s.m_Enabled = false;
                                                        s.m_Emit = false;
                                                        s.minSize = 0.2f;
                                                        s.maxSize = 0.3f;
                                                        s.minEnergy = 1.5f;
                                                        s.maxEnergy = 2.5f;
                                                        s.minEmission = 4.0f;
                                                        s.maxEmission = 6.0f;
                                                        s.worldVelocity = Vector3f(1.0f, 2.0f, 3.0f);
                                                        s.localVelocity = Vector3f(4.0f, 5.0f, 6.0f);
                                                        s.rndVelocity = Vector3f(7.0f, 8.0f, 9.0f);
                                                        s.emitterVelocityScale = 0.25f;
                                                        s.tangentVelocity = Vector3f(-1.0f, -2.0f, -3.0f);
                                                        s.angularVelocity = 90.0f;
                                                        s.rndAngularVelocity = 45.0f;
                                                        s.rndRotation = true;
                                                        s.useWorldSpace = false;
                                                        s.m_OneShot = true;
                                                        e.m_Ellipsoid = Vector3f(0.5f, 1.5f, 2.5f);
                                                        e.m_MinEmitterRange = 0.75f;
                                                    });
    // The cast also proves that the file recreated the right class, since a different one would
    // give null and stop the test here.
    auto* back = dynamic_cast<EllipsoidParticleEmitter*>(ReadBackThroughSerializedFile(ellipsoid));
    ASSERT_NE(nullptr, back);
    // A reference into the object read back, so it must not be used after that object is destroyed
    // below.
    const ParticleEmitterSettings& s = back->GetSettings();
    EXPECT_FALSE(s.m_Enabled);
    EXPECT_FALSE(s.m_Emit);
    // Exact comparison is right even for values such as 0.2 that have no exact binary form: the
    // same float is expected back bit for bit, with no arithmetic in between.
    EXPECT_EQ(0.2f, s.minSize);
    EXPECT_EQ(0.3f, s.maxSize);
    EXPECT_EQ(1.5f, s.minEnergy);
    EXPECT_EQ(2.5f, s.maxEnergy);
    EXPECT_EQ(4.0f, s.minEmission);
    EXPECT_EQ(6.0f, s.maxEmission);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), s.worldVelocity);
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), s.localVelocity);
    EXPECT_EQ(Vector3f(7.0f, 8.0f, 9.0f), s.rndVelocity);
    EXPECT_EQ(0.25f, s.emitterVelocityScale);
    EXPECT_EQ(Vector3f(-1.0f, -2.0f, -3.0f), s.tangentVelocity);
    EXPECT_EQ(90.0f, s.angularVelocity);
    EXPECT_EQ(45.0f, s.rndAngularVelocity);
    EXPECT_TRUE(s.rndRotation);
    EXPECT_FALSE(s.useWorldSpace);
    EXPECT_TRUE(s.m_OneShot);
    EXPECT_EQ(Vector3f(0.5f, 1.5f, 2.5f), back->m_Ellipsoid);
    EXPECT_EQ(0.75f, back->m_MinEmitterRange);
    DestroySingleObject(back);

    auto& mesh = Add<MeshParticleEmitter>(object,
                                          [](MeshParticleEmitter& e)
                                          {
                                              e.m_InterpolateTriangles = true;
                                              e.m_Systematic = true;
                                              // A negative lower bound has to survive as it is;
                                              // loading does not raise it to zero.
                                              e.m_MinNormalVelocity = -1.0f;
                                              e.m_MaxNormalVelocity = 3.0f;
                                              // One shared setting is changed too, to show that
                                              // the mesh emitter also stores the common part and
                                              // not just its own fields.
                                              e.GetSettings().useWorldSpace = false;
                                          });
    auto* meshBack = dynamic_cast<MeshParticleEmitter*>(ReadBackThroughSerializedFile(mesh));
    ASSERT_NE(nullptr, meshBack);
    EXPECT_TRUE(meshBack->m_InterpolateTriangles);
    EXPECT_TRUE(meshBack->m_Systematic);
    EXPECT_EQ(-1.0f, meshBack->m_MinNormalVelocity);
    EXPECT_EQ(3.0f, meshBack->m_MaxNormalVelocity);
    EXPECT_FALSE(meshBack->GetSettings().useWorldSpace);
    // No mesh was assigned, so the reference must come back as the null one, whose instance ID is
    // 0.
    EXPECT_EQ(0, meshBack->GetMesh().GetInstanceID());
    DestroySingleObject(meshBack);
}

TEST_F(OlderParticleStoredFormTest, TheAnimatorKeepsItsFieldsAndClampsDampingOnLoad)
{
    GameObject& object = MakeObject("animated");
    auto& animator = Add<ParticleAnimator>(object,
                                           [](ParticleAnimator& a)
                                           {
                                               ParticleAnimatorSettings& s = a.GetSettings();
                                               s.doesAnimateColor = false;
                                               // The alpha holds the index, so five otherwise equal
                                               // colours still reveal a wrong order or a repeated
                                               // entry.
                                               for (int i = 0; i < 5; ++i)
                                                   s.colorAnimation[i] = ColorRGBA32(1, 2, 3, static_cast<uint8_t>(i));
                                               s.worldRotationAxis = Vector3f(0.0f, 1.0f, 0.0f);
                                               s.localRotationAxis = Vector3f(1.0f, 0.0f, 0.0f);
                                               s.sizeGrow = -0.25f;
                                               s.rndForce = Vector3f(1.0f, 1.0f, 1.0f);
                                               s.force = Vector3f(0.0f, -9.0f, 0.0f);
                                               // Lies inside 0..1, so the clamp on load must leave
                                               // it alone; values outside are tried at the end of
                                               // the test.
                                               s.damping = 0.75f;
                                               s.stopSimulation = true;
                                               // Stored as a bool, yet expected back as a state:
                                               // the check below wants the armed value after
                                               // loading.
                                               a.SetAutodestruct(true);
                                           });
    auto* back = dynamic_cast<ParticleAnimator*>(ReadBackThroughSerializedFile(animator));
    ASSERT_NE(nullptr, back);
    const ParticleAnimatorSettings& s = back->GetSettings();
    EXPECT_FALSE(s.doesAnimateColor);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ColorRGBA32(1, 2, 3, static_cast<uint8_t>(i)), s.colorAnimation[i]);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), s.worldRotationAxis);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), s.localRotationAxis);
    EXPECT_EQ(-0.25f, s.sizeGrow);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), s.rndForce);
    EXPECT_EQ(Vector3f(0.0f, -9.0f, 0.0f), s.force);
    EXPECT_EQ(0.75f, s.damping);
    EXPECT_TRUE(s.stopSimulation);
    EXPECT_EQ(ParticleAnimator::kAutodestructArmed, back->GetAutodestructState());
    DestroySingleObject(back);

    // One damping value as written and the value expected after reading.
    struct Case
    {
        float stored;
        float read;
    };
    // Above the range gives 1 and below it gives 0. NaN must give 0 as well; it needs its own row
    // because every ordered comparison with NaN is false, so a clamp built on comparisons alone
    // can let it through.
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        // Assigned straight to the field, with no setter in between. The same component serves all
        // three rows because each pass overwrites the damping of the one before.
        animator.GetSettings().damping = c.stored;
        auto* clamped = dynamic_cast<ParticleAnimator*>(ReadBackThroughSerializedFile(animator));
        ASSERT_NE(nullptr, clamped);
        // The stored value is added to the message to tell which row failed.
        EXPECT_EQ(c.read, clamped->GetSettings().damping) << c.stored;
        DestroySingleObject(clamped);
    }
}
} // namespace
