#pragma once
// The platform's screens as the display connections see them. This machine has one: the main screen, the
// back end's window at its size; tests connect and disconnect others. Connecting and disconnecting post the
// notifications kZorvaScreenDidConnect and kZorvaScreenDidDisconnect (object: the screen) on the shell's
// default notification centre, as the platform's screen notifications do.

#include <vector>

extern const char* const kZorvaScreenDidConnect;
extern const char* const kZorvaScreenDidDisconnect;

struct DisplayScreen
{
    // Bounds in points, scale and native scale in pixels per point.
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    float scale = 1.0f;
    float nativeScale = 1.0f;
    // Screen modes (pixels): the preferred mode, when the screen offers one, and the current mode.
    bool hasPreferredMode = false;
    float preferredModeWidth = 0.0f;
    float preferredModeHeight = 0.0f;
    bool hasCurrentMode = false;
    float currentModeWidth = 0.0f;
    float currentModeHeight = 0.0f;
    // Overscan compensation, when the screen offers it (2: the display's own insets are used).
    bool offersOverscanCompensation = false;
    int overscanCompensation = 0;
};

// The screens in the platform's order, the main screen first.
const std::vector<DisplayScreen*>& GetDisplayScreens();
DisplayScreen* GetMainDisplayScreen();
// Makes the main screen (width x height points at scale), replacing an earlier one; the current mode is the
// pixel size.
DisplayScreen* SetMainDisplayScreen(float width, float height, float scale);
// Adds or removes a screen (owned by the caller) and posts the notification.
void ConnectDisplayScreen(DisplayScreen* screen);
void DisconnectDisplayScreen(DisplayScreen* screen);
// Forgets every screen without notifications (tests).
void ResetDisplayScreens();
