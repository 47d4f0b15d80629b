// Reads arbitrary bytes as a TimeManager or an InputManager (chosen by the first byte) through the binary
// read transfer, as the main data file is read; whatever was read must write and read back to the same
// bytes, and a few frames on a manual clock must run on the read settings and axes.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <cstdlib>

namespace
{
int IgnoreConsole(int, const char*, va_list)
{
    return 0;
}

ManualClock g_Clock;

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartRuntime();
    InitializeObjectModule();
    SetClockSource(&g_Clock);
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(InputManager::kClassID, &InputManager::RegisterClass, &InputManager::InitializeClass, nullptr,
                         &InputManager::CleanupClass);
    RunClassRegistrations();
    InitializeKeyNames();
}

void Read(Object& object, const SerializationBuffer& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    object.TransferRead(transfer);
    transfer.GetCachedReader().End();
}

SerializationBuffer Write(Object& object)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&writer);
    object.TransferWrite(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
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
    SetConsoleHook(&IgnoreConsole);
    Setup();
    if (size < 1)
        return 0;
    const int classID = (data[0] & 1) != 0 ? InputManager::kClassID : TimeManager::kClassID;
    SerializationBuffer input;
    input.assign(data + 1, data + size);

    Object* first = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Read(*first, input);
    const SerializationBuffer written = Write(*first);
    Object* second = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Read(*second, written);
    if (Write(*second) != written)
        std::abort();
    RunFrames(*second);
    DestroySingleObject(first);
    DestroySingleObject(second);
    return 0;
}
