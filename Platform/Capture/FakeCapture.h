#pragma once
// The fake capture back end: whether capture exists, the devices the system lists (in order), whether the
// 1920 x 1080 preset exists, and synthetic frames a test sends from a device to every running session that
// captures it.

#include "Platform/Capture/Capture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace capture
{
// Back to the start: capture available, no devices, every preset known.
void ResetFakeCapture();
void SetFakeCaptureAvailable(bool available);
std::shared_ptr<CaptureDevice> AddFakeDevice(CaptureDevice::Description description);
void SetFakeHasPreset1920x1080(bool present);
bool FakeHasPreset1920x1080();
// A width x height BGRA frame (rows top first) from the device; returns how many sessions it was queued to.
int SendFakeFrame(const CaptureDevice& device, uint32_t width, uint32_t height, std::vector<uint8_t> bgra);
// The sessions alive (the back end's list).
size_t GetFakeSessionCount();
} // namespace capture
