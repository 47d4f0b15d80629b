// The sky cube's size around the camera in both eye modes and its projection pinned to the far plane.

#include "Runtime/Camera/Skybox.h"

#include <gtest/gtest.h>

namespace
{
TEST(SkyboxTest, CubeHalfSizeFollowsTheFarPlane)
{
    const Vector3f position(1.0f, 2.0f, 3.0f);
    const Matrix4x4f mono = SkyCubeWorldMatrix(position, 1000.0f, false);
    EXPECT_FLOAT_EQ(mono.Get(0, 0), 10000.0f);
    EXPECT_FLOAT_EQ(mono.Get(2, 2), 10000.0f);
    EXPECT_EQ(mono.Get(0, 3), 1.0f);
    EXPECT_EQ(mono.Get(2, 3), 3.0f);
    const Matrix4x4f stereo = SkyCubeWorldMatrix(position, 1000.0f, true);
    EXPECT_NEAR(stereo.Get(1, 1), 571.58f, 0.01f);
    // A corner of the unit cube lies at 0.99 far from the camera.
    EXPECT_NEAR(stereo.Get(0, 0) * 1.7320508f, 990.0f, 0.01f);
}

TEST(SkyboxTest, ProjectionDepthIsPinnedToTheFarPlane)
{
    Matrix4x4f projection = Matrix4x4f::identity;
    PinSkyProjectionDepth(projection, 0.003f);
    EXPECT_FLOAT_EQ(projection.Get(2, 2), -0.999999f);
    EXPECT_FLOAT_EQ(projection.Get(3, 2), -1.0f);
    EXPECT_FLOAT_EQ(projection.Get(2, 3), -1.999999f * 0.003f);
    EXPECT_EQ(projection.Get(0, 0), 1.0f);
}
} // namespace
