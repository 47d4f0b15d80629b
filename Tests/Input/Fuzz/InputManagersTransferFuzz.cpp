// Reads arbitrary bytes as a TimeManager or an InputManager (chosen by the first byte) through the binary
// read transfer, as the main data file is read; whatever was read must write and read back to the same
// bytes, and a few frames on a manual clock must run on the read settings and axes.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Support/TestClassRegistration.h"

namespace
{
ManualClock g_Clock;

// Once per process, on the first input.
void SetUp()
{
    StartRuntime();
    SetClockSource(&g_Clock);
    InitializeObjectModuleWithClasses(
        {ClassRegistrationOf<GameManager>(), ClassRegistrationOf<GlobalGameManager>(),
         ClassRegistrationOf<TimeManager>(),
         TestClassRegistration{InputManager::kClassID, &InputManager::RegisterClass, &InputManager::InitializeClass,
                               &InputManager::CleanupClass}});
    InitializeKeyNames();
}

// Frames of 1/60 s as the player loop runs them. The fixed loop is capped: a huge maximum timestep from data
// legitimately grants many steps, and the fuzzer only checks that they run soundly.
void RunFrames(Object& object)
{
    if (TimeManager* time = dynamic_cast<TimeManager*>(&object))
    {
        time->CheckConsistency();
        time->AwakeAfterLoad(0);
        for (int frame = 0; frame < 4; ++frame)
        {
            g_Clock.Advance(1.0 / 60.0);
            time->UpdateFrameTime();
            for (int step = 0; step < 10000 && time->AdvanceFixedStep(); ++step)
            {
            }
        }
    }
    else if (InputManager* input = dynamic_cast<InputManager*>(&object))
    {
        input->CheckConsistency();
        input->SetKeyState(StringToKey("right"), true);
        input->SetJoystickAxis(1, 0, 0.5f);
        input->SetMouseDelta(3.0f, -2.0f, 1.0f);
        for (int frame = 0; frame < 3; ++frame)
        {
            input->ProcessInput(1.0f / 60.0f);
            for (const InputAxis& axis : input->GetAxes())
                input->GetAxis(axis.m_Name);
            input->InputEndFrame();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size < 1)
        return 0;
    const int classID = (data[0] & 1) != 0 ? InputManager::kClassID : TimeManager::kClassID;
    CheckTransferRoundTrip(classID, data + 1, size - 1, &RunFrames);
    return 0;
}
