// The builder's older particle components: the described emitters, animator and renderers on components
// appended to their game object, and every stored field read back from a serialized file (with the clamps of
// a load).

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/ParticleEmitterContent.h"

#include <gtest/gtest.h>

// Fills in descriptions for the emitters, the animator and the particle, line and trail renderers,
// adds the components to a game object, and compares copies read back from a serialized file.
// Every test follows the same path: session, game object, description, add call, round trip,
// checks, then destroying the copy. Most values should come back as they were given, but a few are
// out of range on purpose and should come back corrected by the load. The line renderer's part
// also looks into the shared table of field renames.
TEST(ParticleEmitterContentTest, WritesTheDescribedEmittersWithEveryStoredField)
{
    ContentSession session;
    GameObject* gameObject = session.Create<GameObject>();
    ASSERT_NE(gameObject, nullptr);
    EllipsoidParticleEmitterDescription ellipsoid;
    ellipsoid.emitter.m_Emit = false;
    ellipsoid.emitter.minEmission = 5.0f;
    ellipsoid.emitter.maxEmission = 8.0f;
    // Three different components, so that exchanged axes would fail the comparison below.
    ellipsoid.emitter.rndVelocity = Vector3f(0.5f, 0.25f, 0.125f);
    ellipsoid.emitter.useWorldSpace = false;
    ellipsoid.emitter.m_OneShot = true;
    ellipsoid.ellipsoid = Vector3f(2.0f, 0.5f, 1.0f);
    ellipsoid.minEmitterRange = 0.5f;
    EllipsoidParticleEmitter* made = AddEllipsoidParticleEmitter(session, *gameObject, ellipsoid);
    ASSERT_NE(made, nullptr);
    MeshParticleEmitterDescription mesh;
    mesh.interpolateTriangles = true;
    mesh.minNormalVelocity = 0.5f;
    mesh.maxNormalVelocity = 1.5f;
    mesh.emitter.minSize = 0.3f;
    MeshParticleEmitter* meshMade = AddMeshParticleEmitter(session, *gameObject, mesh);
    ASSERT_NE(meshMade, nullptr);
    // Both emitters sit on the same game object: adding the second neither replaces the first nor
    // is refused.
    EXPECT_EQ(2, gameObject->GetComponentCount());

    auto* back = dynamic_cast<EllipsoidParticleEmitter*>(ReadBackThroughSerializedFile(*made));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->GetSettings().m_Emit);
    EXPECT_EQ(5.0f, back->GetSettings().minEmission);
    EXPECT_EQ(8.0f, back->GetSettings().maxEmission);
    EXPECT_EQ(Vector3f(0.5f, 0.25f, 0.125f), back->GetSettings().rndVelocity);
    EXPECT_FALSE(back->GetSettings().useWorldSpace);
    EXPECT_TRUE(back->GetSettings().m_OneShot);
    EXPECT_EQ(Vector3f(2.0f, 0.5f, 1.0f), back->m_Ellipsoid);
    EXPECT_EQ(0.5f, back->m_MinEmitterRange);
    DestroySingleObject(back);

    auto* meshBack = dynamic_cast<MeshParticleEmitter*>(ReadBackThroughSerializedFile(*meshMade));
    ASSERT_NE(meshBack, nullptr);
    EXPECT_TRUE(meshBack->m_InterpolateTriangles);
    // Not set in the description above, so this checks the value that a description leaves by
    // default.
    EXPECT_FALSE(meshBack->m_Systematic);
    EXPECT_EQ(0.5f, meshBack->m_MinNormalVelocity);
    EXPECT_EQ(1.5f, meshBack->m_MaxNormalVelocity);
    // 0.3 has no exact binary form, but the same float is written and read, so an exact comparison
    // still holds.
    EXPECT_EQ(0.3f, meshBack->GetSettings().minSize);
    DestroySingleObject(meshBack);
}

TEST(ParticleEmitterContentTest, WritesTheDescribedAnimatorWithEveryStoredField)
{
    ContentSession session;
    GameObject* gameObject = session.Create<GameObject>();
    ASSERT_NE(gameObject, nullptr);
    ParticleAnimatorDescription description;
    description.animator.doesAnimateColor = false;
    // Four different channel values in one middle slot: a shifted array or a changed channel order
    // would both show.
    description.animator.colorAnimation[2] = ColorRGBA32(9, 8, 7, 6);
    description.animator.force = Vector3f(0.0f, -2.0f, 0.0f);
    description.animator.damping = 0.5f;
    description.animator.sizeGrow = 0.25f;
    description.autodestruct = true;
    ParticleAnimator* made = AddParticleAnimator(session, *gameObject, description);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(1, gameObject->GetComponentCount());

    auto* back = dynamic_cast<ParticleAnimator*>(ReadBackThroughSerializedFile(*made));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->GetSettings().doesAnimateColor);
    EXPECT_EQ(ColorRGBA32(9, 8, 7, 6), back->GetSettings().colorAnimation[2]);
    EXPECT_EQ(Vector3f(0.0f, -2.0f, 0.0f), back->GetSettings().force);
    EXPECT_EQ(0.5f, back->GetSettings().damping);
    EXPECT_EQ(0.25f, back->GetSettings().sizeGrow);
    // Autodestruct lies beside the animator settings in the description, and the component
    // likewise returns it through its own getter.
    EXPECT_TRUE(back->GetAutodestruct());
    DestroySingleObject(back);
}

// Three renderers are added to one game object in turn, each read back and its copy destroyed
// before the next is described. The first one also checks values corrected on load, and the last
// lines confirm that all three stayed on the object.
TEST(ParticleEmitterContentTest, WritesTheDescribedRenderersWithEveryStoredField)
{
    ContentSession session;
    GameObject* gameObject = session.Create<GameObject>();
    ASSERT_NE(gameObject, nullptr);
    ParticleRendererDescription particles;
    particles.stretchParticles = 3;
    particles.lengthScale = 1.5f;
    particles.velocityScale = 0.5f;
    particles.maxParticleSize = -2.0f; // clamped to 0 on load
    particles.cameraVelocityScale = 0.25f;
    particles.uvAnimation.xTile = 4;
    particles.uvAnimation.yTile = 0; // 1 on load
    particles.uvAnimation.cycles = 2.0f;
    ParticleRenderer* madeParticles = AddParticleRenderer(session, *gameObject, particles);
    ASSERT_NE(madeParticles, nullptr);
    auto* particlesBack = dynamic_cast<ParticleRenderer*>(ReadBackThroughSerializedFile(*madeParticles));
    ASSERT_NE(particlesBack, nullptr);
    EXPECT_EQ(3, particlesBack->m_StretchParticles);
    EXPECT_EQ(1.5f, particlesBack->m_LengthScale);
    EXPECT_EQ(0.5f, particlesBack->m_VelocityScale);
    // The stored value was -2, so this shows the correction and not a plain round trip.
    EXPECT_EQ(0.0f, particlesBack->m_MaxParticleSize);
    EXPECT_EQ(0.25f, particlesBack->m_CameraVelocityScale);
    EXPECT_EQ(4, particlesBack->m_UVAnimation.xTile);
    EXPECT_EQ(1, particlesBack->m_UVAnimation.yTile);
    EXPECT_EQ(2.0f, particlesBack->m_UVAnimation.cycles);
    // Comes after the tile counts have been corrected: 4 * 1 gives the 4 entries expected below,
    // where the described 4 * 0 would give none. The 2 cycles do not enlarge the table.
    particlesBack->AwakeAfterLoad(0); // the tile table is built on awaking
    EXPECT_EQ(4u, particlesBack->GetTileTable().size());
    // One material slot is expected although the description sets no material.
    EXPECT_EQ(1, particlesBack->GetMaterialCount());
    DestroySingleObject(particlesBack);

    LineRendererDescription line;
    line.positions = {Vector3f(1.0f, 2.0f, 3.0f), Vector3f(4.0f, 5.0f, 6.0f), Vector3f(7.0f, 8.0f, 9.0f)};
    line.startWidth = 0.5f;
    line.endWidth = 0.25f;
    line.startColor = ColorRGBA32(1, 2, 3, 4);
    line.endColor = ColorRGBA32(5, 6, 7, 8);
    line.useWorldSpace = false;
    LineRenderer* madeLine = AddLineRenderer(session, *gameObject, line);
    ASSERT_NE(madeLine, nullptr);
    auto* lineBack = dynamic_cast<LineRenderer*>(ReadBackThroughSerializedFile(*madeLine));
    ASSERT_NE(lineBack, nullptr);
    // An assertion and not an expectation, because the next line reads index 2 and would run past
    // the end of a shorter list.
    ASSERT_EQ(3u, lineBack->GetPositions().size());
    EXPECT_EQ(Vector3f(7.0f, 8.0f, 9.0f), lineBack->GetPositions()[2]);
    EXPECT_EQ(0.5f, lineBack->GetParameters().startWidth);
    EXPECT_EQ(0.25f, lineBack->GetParameters().endWidth);
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), lineBack->GetParameters().startColor);
    EXPECT_EQ(ColorRGBA32(5, 6, 7, 8), lineBack->GetParameters().endColor);
    EXPECT_FALSE(lineBack->GetUseWorldSpace());
    // The description does not set this switch; a line renderer is expected to come back with it
    // on.
    EXPECT_TRUE(lineBack->GetVisibleSwitch());
    DestroySingleObject(lineBack);
    // Older data stores the switch as "m_WorldSpace" (registered by the class's initialiser at start-up).
    LineRenderer::InitializeClass();
    // Read after InitializeClass has run, so the check does not depend on whether start-up code or
    // another test has already registered the rename.
    const SerializationConversions& conversions = GetSerializationConversions();
    // The table is keyed by class and current field name, and each entry holds the older names, so
    // the lookup goes from the new name to the old one.
    const auto renamed = conversions.fieldRenames.find(std::make_pair("LineRenderer", "m_UseWorldSpace"));
    // Stops here if the entry is absent, since the next line dereferences the iterator.
    ASSERT_NE(renamed, conversions.fieldRenames.end());
    EXPECT_EQ(1u, renamed->second.count("m_WorldSpace"));

    TrailRendererDescription trail;
    trail.time = 0.75f;
    trail.startWidth = 2.0f;
    trail.endWidth = 0.5f;
    // Just one slot is changed; the check of slot 0 further down shows that the others keep their
    // opaque white.
    trail.colors[4] = ColorRGBA32(9, 9, 9, 9);
    trail.minVertexDistance = 0.5f;
    trail.autodestruct = true;
    TrailRenderer* madeTrail = AddTrailRenderer(session, *gameObject, trail);
    ASSERT_NE(madeTrail, nullptr);
    auto* trailBack = dynamic_cast<TrailRenderer*>(ReadBackThroughSerializedFile(*madeTrail));
    ASSERT_NE(trailBack, nullptr);
    EXPECT_EQ(0.75f, trailBack->m_Time);
    EXPECT_EQ(2.0f, trailBack->GetStartWidth());
    EXPECT_EQ(0.5f, trailBack->GetParameters().endWidth);
    EXPECT_EQ(ColorRGBA32(9, 9, 9, 9), trailBack->GetColors().m_Color[4]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), trailBack->GetColors().m_Color[0]);
    EXPECT_EQ(0.5f, trailBack->m_MinVertexDistance);
    EXPECT_TRUE(trailBack->m_Autodestruct);
    DestroySingleObject(trailBack);
    // The particle, line and trail renderers. The copies read back were separate objects, so
    // neither making nor destroying them changes this count.
    EXPECT_EQ(3, gameObject->GetComponentCount());
}
