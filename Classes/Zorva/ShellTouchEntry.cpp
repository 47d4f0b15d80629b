/*
 * Passes the views' touch and acceleration input on to the touch table; the four touch calls all
 * make the same update, so a touch's phase travels only in the touch itself.
 */
#include "Classes/Zorva/ShellTouchEntry.h"

void ShellSendTouchesBegin(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all, size_t allCount)
{
    UpdateTouches(changed, changedCount, all, allCount);
}

void ShellSendTouchesMoved(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all, size_t allCount)
{
    UpdateTouches(changed, changedCount, all, allCount);
}

void ShellSendTouchesEnded(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all, size_t allCount)
{
    UpdateTouches(changed, changedCount, all, allCount);
}

void ShellSendTouchesCancelled(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all,
                               size_t allCount)
{
    UpdateTouches(changed, changedCount, all, allCount);
}

void ShellQueueAcceleration(float x, float y, float z, double timestamp)
{
    SetAcceleration(x, y, z, timestamp);
}

void ShellRegisterTouchView(const shell::View* view, int mode)
{
    // Any other mode registers nothing, and the caller is not told; removal takes no mode and is
    // passed on regardless.
    if (mode == 1)
        RegisterTouchView(view);
}

void ShellUnregisterTouchView(const shell::View* view)
{
    UnregisterTouchView(view);
}
