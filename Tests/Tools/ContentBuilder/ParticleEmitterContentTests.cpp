// The builder's older particle components: the described emitters and animator on components appended to
// their game object, and every stored field read back from a serialized file.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/ParticleEmitterContent.h"

#include <gtest/gtest.h>

TEST(ParticleEmitterContentTest, WritesTheDescribedEmittersWithEveryStoredField)
{
    ContentSession session;
    GameObject* gameObject = session.Create<GameObject>();
    ASSERT_NE(gameObject, nullptr);
    EllipsoidParticleEmitterDescription ellipsoid;
    ellipsoid.emitter.m_Emit = false;
    ellipsoid.emitter.minEmission = 5.0f;
    ellipsoid.emitter.maxEmission = 8.0f;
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
    EXPECT_FALSE(meshBack->m_Systematic);
    EXPECT_EQ(0.5f, meshBack->m_MinNormalVelocity);
    EXPECT_EQ(1.5f, meshBack->m_MaxNormalVelocity);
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
    EXPECT_TRUE(back->GetAutodestruct());
    DestroySingleObject(back);
}
