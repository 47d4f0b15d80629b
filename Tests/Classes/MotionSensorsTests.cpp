// The motion sensors' remap into the content orientation and the accelerometer's road from the sensors'
// worker thread into the engine's current acceleration (under the input lock; run it under ThreadSanitizer).

#include "Classes/MotionSensors.h"
#include "Platform/Shell/MotionManager.h"
#include "Runtime/Input/TouchInput.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
struct RemapCase
{
    int orientation;
    std::array<float, 3> in;
    std::array<float, 3> out;
};

TEST(MotionSensorsTest, VectorsTurnIntoTheContentOrientationsFrame)
{
    const RemapCase cases[] = {
        {1, {1, 2, 3}, {1, 2, 3}},  {2, {1, 2, 3}, {-1, -2, 3}}, {3, {1, 2, 3}, {-2, 1, 3}},
        {4, {1, 2, 3}, {2, -1, 3}}, {3, {1, 0, 0}, {0, 1, 0}},   {2, {1, 0, 0}, {-1, 0, 0}},
        {0, {1, 2, 3}, {1, 2, 3}},  {5, {1, 2, 3}, {1, 2, 3}},   {-7, {1, 2, 3}, {1, 2, 3}},
    };
    for (const RemapCase& c : cases)
    {
        std::array<float, 3> v = c.in;
        RemapToContentOrientation(c.orientation, v[0], v[1], v[2]);
        EXPECT_EQ(v, c.out) << "orientation " << c.orientation;
    }
}

TEST(MotionSensorsTest, SamplesFromTheWorkerThreadBecomeTheCurrentAccelerationUnderTheInputLock)
{
    ResetTouches();
    SensorsStart();
    ASSERT_NE(GetSensorsMotionManager(), nullptr);
    // Without player settings the frequency is the default (60): the accelerometer runs.
    ASSERT_TRUE(GetSensorsMotionManager()->IsAccelerometerActive());
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // The main thread reads while the worker writes; without a main view the orientation is portrait.
    for (int i = 1; i <= 200; ++i)
    {
        shell::motionhardware::SetAcceleration(i * 0.001, -i * 0.002, 0.5);
        GetAcceleration(x, y, z);
    }
    GetSensorsOperationQueue()->WaitUntilAllOperationsAreFinished();
    GetAcceleration(x, y, z);
    EXPECT_EQ(x, static_cast<float>(200 * 0.001));
    EXPECT_EQ(y, static_cast<float>(-200 * 0.002));
    EXPECT_EQ(z, 0.5f);

    // A missing sample gives zeros.
    OnAccelerometerData(nullptr);
    GetAcceleration(x, y, z);
    EXPECT_EQ((std::array<float, 3>{x, y, z}), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));

    SensorsStop();
    EXPECT_EQ(GetSensorsMotionManager(), nullptr);
    shell::motionhardware::SetAcceleration(1.0, 1.0, 1.0);
    GetAcceleration(x, y, z);
    EXPECT_EQ(x, 0.0f) << "no sample after the stop";
    shell::motionhardware::Reset();
    ResetTouches();
}
} // namespace
