#pragma once
// The entry surface's touch and acceleration forwarders: the views hand the platform's touch events to the
// touch table (Runtime/Input/TouchInput.h) with the event's changed touches and all of its touches; the
// accelerometer's queue hands its values over under the input lock.

#include "Runtime/Input/TouchInput.h"

#include <cstddef>

void ShellSendTouchesBegin(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all,
                           size_t allCount);
void ShellSendTouchesMoved(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all,
                           size_t allCount);
void ShellSendTouchesEnded(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all,
                           size_t allCount);
void ShellSendTouchesCancelled(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all,
                               size_t allCount);
void ShellQueueAcceleration(float x, float y, float z, double timestamp);
// A view whose touches are located in the main view (mode 1), or its removal.
void ShellRegisterTouchView(const shell::View* view, int mode);
void ShellUnregisterTouchView(const shell::View* view);
