#pragma once
// Orientation helpers shared by the shell's views and view controllers: conversions from the platform's
// interface orientations, the rotation transforms of each orientation, orienting a view, and the answers the
// view controllers give the platform about auto-rotation and the status bar.

#include <optional>
#include <string>

// A 2D affine transform in the platform's convention: a point (x, y) maps to
// (a x + c y + tx, b x + d y + ty); concatenation applies the left transform first.
struct ViewTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static ViewTransform Rotation(double radians);
    ViewTransform Concatenated(const ViewTransform& then) const;
    ViewTransform Inverted() const; // the same transform when it cannot be inverted
};

// The interface orientation as a content orientation: 1 to 4 unchanged, anything else 1.
int ConvertToContentOrientation(int interfaceOrientation);
// As above; *outMask (when given) gets the result's auto-rotation mask bit, or 1 outside 1 to 4.
int ConvertToContentOrientationAndMask(int interfaceOrientation, int* outMask);
// A rotation by pi for 2, pi/2 for 3, -pi/2 for 4; the identity otherwise.
ViewTransform OrientationRotationTransform(int orientation);
// The inverse of from's rotation, then to's.
ViewTransform OrientationRelativeTransform(int fromOrientation, int toOrientation);

// The part of a view that orienting it changes: its bounds size (points) and its transform.
struct OrientedView
{
    double width = 0.0;
    double height = 0.0;
    ViewTransform transform;
};
// Gives the view the transform and bounds of the target orientation. The controller's current interface
// orientation is where the view stands now; relativeRotation (systems from 8.0 on, where the controller
// already rotates its root view) rotates from there instead of from portrait.
void OrientView(int controllerInterfaceOrientation, OrientedView& view, int targetOrientation, bool relativeRotation);

// Asks the view controllers to re-evaluate the device orientation (the platform layer's hook).
void ShellAttemptRotationToDeviceOrientation();
// Whether any bit of the mask (the screen manager's auto-rotation bits: 1 portrait, 2 portrait upside down,
// 4 landscape left, 8 landscape right) is enabled; false without a screen manager.
bool ShellIsOrientationEnabled(int mask);

// The view controllers' answers, from the screen manager's requested orientation and mask:
// with auto rotation requested (5), whether the proposed orientation is enabled; else whether it is the
// requested one.
bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation);
// Platform masks (1 shifted left by the orientation): with 5, those of every enabled orientation; else the
// requested orientation's, or portrait's (2) when the request is outside 1 to 4.
int SupportedInterfaceOrientations();
// Whether auto rotation (5) is requested.
bool ShouldAutorotate();
// The Info.plist boolean "UIStatusBarHidden", true when absent; the answer is kept as the shell's state.
bool PrefersStatusBarHidden(std::optional<bool> infoPlistStatusBarHidden);
bool IsStatusBarHidden();
// Shows or hides the status bar (without animation); the state IsStatusBarHidden answers.
void SetStatusBarHidden(bool hidden);
// 1 (light content) once "UIStatusBarStyle" has been "UIStatusBarStyleBlackOpaque" or
// "UIStatusBarStyleBlackTranslucent", else 0.
int PreferredStatusBarStyle(const std::optional<std::string>& infoPlistStatusBarStyle);
