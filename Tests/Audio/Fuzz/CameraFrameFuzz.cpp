// Hands arbitrary frames to a readable camera capture: the first bytes give the texture buffer's row length and
// rows and the frame's claimed width and height, the rest are its pixels (maybe fewer than the size claims).
// Whatever the sizes, the copy stays inside the buffer: the guard pixels after it must survive.

#include "Platform/Capture/FakeCapture.h"
#include "Runtime/Audio/MyAVController.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int rowLength = data[0] % 33;
    const int rows = data[1] % 33;
    const uint32_t width = data[2] % 65;
    const uint32_t height = data[3] % 65;
    capture::ResetFakeCapture();
    capture::CaptureDevice::Description description;
    description.localizedName = "Camera";
    auto device = capture::AddFakeDevice(description);
    auto controller = std::make_shared<MyAVController>();
    if (!controller->InitCapture(0, 640, 480, 30, true))
        std::abort();
    controller->Start();
    constexpr uint32_t kGuard = 0xA5A5A5A5u;
    std::vector<uint32_t> buffer(static_cast<size_t>(rowLength) * rows + 16, kGuard);
    controller->InitTexture(buffer.data(), rowLength, rows);
    capture::SendFakeFrame(*device, width, height, std::vector<uint8_t>(data + 4, data + size));
    controller->GetOutput()->GetQueue()->WaitUntilIdle();
    controller->Stop();
    for (size_t i = static_cast<size_t>(rowLength) * rows; i < buffer.size(); ++i)
        if (buffer[i] != kGuard)
            std::abort();
    return 0;
}
