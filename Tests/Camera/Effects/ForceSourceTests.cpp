// Force sources: the registry's enable and disable, the directional and spherical forces on a box (reach,
// falloff, the pulse at t = 0, a source of radius 0), their sum; the gradient noise against the reference
// improved noise at z = 0, its symmetry and its zeros on the lattice.

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Tests/Camera/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Checks the force of a single source on a box, then the sum over the shared registry, and last
// the 2D gradient noise on its own. A source is in the registry while it is enabled, so one left
// behind by a test would push on the next test's box. The fixture therefore owns the sources and
// their GameObjects, and destroys the sources first, as they work from a GameObject's Transform.
class ForceSourceTest : public RendererTest
{
  protected:
    void TearDown() override
    {
        m_Sources.clear();
        EXPECT_TRUE(GetDirectionalForceSources().IsEmpty());
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        RendererTest::TearDown();
    }

    // Returns a reference to the heap object, not to the vector's element, so it stays valid when
    // a later call makes m_Sources grow. The source is enabled last, once its settings are in
    // place.
    DirectionalForceSource& AddSource(int mode, const Vector3f& position, float radius, float strength)
    {
        GameObject* gameObject = MakeGameObjectFromCode("wind");
        m_GameObjects.push_back(gameObject);
        gameObject->GetTransformPtr()->SetPosition(position);
        auto& source = m_Sources.emplace_back(std::make_unique<DirectionalForceSource>(gameObject->GetTransformPtr()));
        source->mode = mode;
        source->radius = radius;
        source->strength = strength;
        source->SetEnabled(true);
        return *source;
    }

    std::vector<GameObject*> m_GameObjects;
    std::vector<std::unique_ptr<DirectionalForceSource>> m_Sources;
};

void ExpectForce(const Vector4f& expected, const Vector4f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
    EXPECT_NEAR(expected.w, actual.w, 1e-5f);
}

const AABB kUnitBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
} // namespace

// The registry is a linked list in the order of enabling. Disabling a leaves b first; enabling a
// again puts it at the end, and the repeated call must not link it twice. The two directional
// forces then add up along +z: 1 + 2 = 3.
TEST_F(ForceSourceTest, SourcesJoinTheRegistryWhileEnabledAndLeaveWhenDestroyed)
{
    ExpectForce(Vector4f(), SumForcesOnBoxAt(GetDirectionalForceSources(), kUnitBox, 0.0f));
    DirectionalForceSource& a = AddSource(0, Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 1.0f);
    DirectionalForceSource& b = AddSource(0, Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 2.0f);
    ForceSourceList& list = GetDirectionalForceSources();
    ASSERT_EQ(&a, list.Begin()->source);
    ASSERT_EQ(&b, list.Begin()->next->source);
    a.SetEnabled(false);
    EXPECT_FALSE(a.GetEnabled());
    EXPECT_EQ(&b, list.Begin()->source);
    a.SetEnabled(true);
    a.SetEnabled(true);
    EXPECT_EQ(&a, list.Begin()->next->source);
    EXPECT_EQ(list.End(), list.Begin()->next->next);
    ExpectForce(Vector4f(0.0f, 0.0f, 3.0f, 0.0f), SumForcesOnBoxAt(list, kUnitBox, 0.0f));
    // Destroys a while it is still enabled; that has to unlink it and leave b alone in the list.
    m_Sources.front().reset();
    EXPECT_EQ(&b, list.Begin()->source);
    EXPECT_EQ(list.End(), list.Begin()->next);
}

// The source sits 50 units away with radius 0 and still acts in full, since neither limits mode 0.
// The w component carries the turbulence, scaled by the same pulse: at t = 0 the pulse is 1.4995,
// so x is 2.999 and w is 0.74975.
TEST_F(ForceSourceTest, ADirectionalSourcePushesAlongItsForwardAxisWithThePulse)
{
    DirectionalForceSource& source = AddSource(0, Vector3f(50.0f, 0.0f, 0.0f), 0.0f, 2.0f);
    source.turbulence = 0.5f;
    source.pulseMagnitude = 0.5f;
    source.pulseFrequency = 1.0f;
    // A quarter turn about +y: forward (+z) becomes +x.
    source.GetTransform()->SetRotation(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    // At t = 0 and the origin every cosine is 1: pulse = 1 + 3 x 0.333 x 0.5.
    const float pulse = 1.0f + 3.0f * 0.333f * 0.5f;
    ExpectForce(Vector4f(2.0f * pulse, 0.0f, 0.0f, 0.5f * pulse), ForceOfSourceOnBox(source, kUnitBox, 0.0f));
    // One second later the phase is pi (the box's x and z add nothing at the origin).
    const float phase = 3.1415927f;
    const float later = 1.0f + 0.5f * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f;
    ExpectForce(Vector4f(2.0f * later, 0.0f, 0.0f, 0.5f * later), ForceOfSourceOnBox(source, kUnitBox, 1.0f));
}

// The falloff is 1 - s / (radius x radius), and the push points from the source to the sample
// point. For the source at x = 3 the box face is 2 away, so s = 4 and a radius of 4 gives 1 - 4/16
// = 0.75 towards -x.
TEST_F(ForceSourceTest, ASphericalSourceActsOnlyOnBoxesWithinItsReach)
{
    struct Case
    {
        Vector3f position;
        float radius;
        Vector4f expected;
    };
    // The box spans -1..1; the sample point is (0, 0.5, 0). s is the squared distance to the box.
    const Case cases[] = {
        {Vector3f(4.0f, 0.5f, 0.0f), 3.0f, Vector4f()},                                 // s = 9: just out of reach
        {Vector3f(5.0f, 0.5f, 0.0f), 3.0f, Vector4f()},                                 // s = 16
        {Vector3f(3.0f, 0.5f, 0.0f), 4.0f, Vector4f(-(1.0f - 4.0f / 16.0f), 0, 0, 0)},  // s = 4
        {Vector3f(0.0f, 3.5f, 0.0f), 5.0f, Vector4f(0, -(1.0f - 6.25f / 25.0f), 0, 0)}, // s = 6.25, from above
        {Vector3f(0.0f, -0.5f, 0.0f), 2.0f, Vector4f(0, 1.0f, 0, 0)},                   // inside: s = 0
        {Vector3f(0.0f, 0.5f, 0.0f), 2.0f, Vector4f(0, 0, 0, 0)},                       // at the sample point
        {Vector3f(1.5f, 0.5f, 0.0f), 0.0f, Vector4f()},                                 // radius 0
        {Vector3f(0.0f, 0.0f, 0.0f), 0.0f, Vector4f()},                                 // radius 0 inside the box
    };
    for (const Case& c : cases)
    {
        DirectionalForceSource source;
        source.mode = 1;
        source.radius = c.radius;
        source.strength = 1.0f;
        GameObject* gameObject = MakeGameObjectFromCode("sphere");
        m_GameObjects.push_back(gameObject);
        gameObject->GetTransformPtr()->SetPosition(c.position);
        source.SetTransform(gameObject->GetTransformPtr());
        const Vector4f force = ForceOfSourceOnBox(source, kUnitBox, 0.0f);
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y << " r " << c.radius);
        // Radius 0 inside the box would make the falloff 0 / 0, and a source at the sample point
        // has no direction to normalize; both must give zero, not NaN.
        EXPECT_FALSE(std::isnan(force.x) || std::isnan(force.y) || std::isnan(force.z) || std::isnan(force.w));
        ExpectForce(c.expected, force);
    }
}

// With falloff 0.75, strength 2 gives -1.5 along x and turbulence 1 gives 0.75 in w. The
// directional source added afterwards contributes 1 along z and no turbulence.
TEST_F(ForceSourceTest, AnyModeOtherThanZeroIsSphericalAndTurbulenceFollowsTheFalloff)
{
    DirectionalForceSource& source = AddSource(7, Vector3f(3.0f, 0.5f, 0.0f), 4.0f, 2.0f);
    source.turbulence = 1.0f;
    const float falloff = 1.0f - 4.0f / 16.0f;
    ExpectForce(Vector4f(-2.0f * falloff, 0.0f, 0.0f, falloff),
                SumForcesOnBoxAt(GetDirectionalForceSources(), kUnitBox, 0.0f));
    AddSource(0, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    ExpectForce(Vector4f(-2.0f * falloff, 0.0f, 1.0f, falloff),
                SumForcesOnBoxAt(GetDirectionalForceSources(), kUnitBox, 0.0f));
}

TEST(GradientNoise2DTest, MatchesTheReferenceImprovedNoiseAtZeroDepth)
{
    struct Sample
    {
        float x, y, expected;
    };
    // The published improved noise (Perlin 2002) evaluated at (x, y, 0) in double precision.
    const Sample samples[] = {
        {0.5f, 0.5f, -0.2500000f},        {1.25f, 3.75f, -0.2089577f},  {10.1f, 0.3f, -0.1840052f},
        {3.14159f, 2.71828f, 0.2164954f}, {255.5f, 17.25f, 0.3879395f}, {300.7f, 0.9f, 0.1376180f},
        {0.05f, 42.6f, 0.0659554f},       {7.77f, 7.77f, -0.2827307f},
    };
    for (const Sample& s : samples)
    {
        EXPECT_NEAR(s.expected, GradientNoise2D(s.x, s.y), 2e-5f) << s.x << ", " << s.y;
        // The noise is even in each coordinate. The published function is not, so mirrored points
        // are compared with this function's own result instead of a reference value.
        EXPECT_EQ(GradientNoise2D(s.x, s.y), GradientNoise2D(-s.x, s.y));
        EXPECT_EQ(GradientNoise2D(s.x, s.y), GradientNoise2D(s.x, -s.y));
    }
    // At whole coordinates the offset to the lattice corner is zero, and so is the noise. The
    // steps of 37 and 41 reach past 256, where the published permutation table starts to repeat.
    for (int x = 0; x < 300; x += 37)
        for (int y = 0; y < 300; y += 41)
            EXPECT_EQ(0.0f, GradientNoise2D(static_cast<float>(x), static_cast<float>(y))) << x << ", " << y;
}
