/*
 * Provides the rotation math for orienting views and the answers view controllers give about
 * rotation and the status bar. The rotation answers combine the requested orientation in the
 * screen state with the current screen manager's mask of allowed orientations. OrientView builds
 * on the transform functions, taking the target rotation either from portrait or relative to where
 * the controller stands. The status bar answers rest on two static flags kept between calls.
 */
#include "Runtime/Input/ScreenOrientation.h"

#include "Platform/Device/SystemServices.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;

bool s_StatusBarHidden = true;
bool s_LightStatusBar = false;

// Mask bits are numbered one place lower than the platform masks: landscape right (4) is bit 8
// here but 1 << 4 = 16 in SupportedInterfaceOrientations. An unknown orientation gives 0, which
// matches no allowed orientation.
int MaskBitOfOrientation(int orientation)
{
    switch (orientation)
    {
    case kPortrait:
        return kAutorotateToPortrait;
    case kPortraitUpsideDown:
        return kAutorotateToPortraitUpsideDown;
    case kLandscapeLeft:
        return kAutorotateToLandscapeLeft;
    case kLandscapeRight:
        return kAutorotateToLandscapeRight;
    default:
        return 0;
    }
}

int RequestedOrientation()
{
    return GetScreenState().requestedOrientation;
}
} // namespace

ViewTransform ViewTransform::Rotation(double radians)
{
    ViewTransform t;
    t.a = std::cos(radians);
    t.b = std::sin(radians);
    // With x' = a x + c y and y' = b x + d y, this sign makes a rotation by pi/2 take (1, 0) to
    // (0, 1).
    t.c = -t.b;
    t.d = t.a;
    return t;
}

ViewTransform ViewTransform::Concatenated(const ViewTransform& then) const
{
    ViewTransform r;
    r.a = a * then.a + b * then.c;
    r.b = a * then.b + b * then.d;
    r.c = c * then.a + d * then.c;
    r.d = c * then.b + d * then.d;
    // The first translation also passes through the second transform's linear part: a shift of
    // (10, 0) followed by a rotation by pi/2 ends as (0, 10).
    r.tx = tx * then.a + ty * then.c + then.tx;
    r.ty = tx * then.b + ty * then.d + then.ty;
    return r;
}

ViewTransform ViewTransform::Inverted() const
{
    const double determinant = a * d - b * c;
    // Guards the divisions below; a transform scaled to zero has no inverse. Pure rotations have a
    // determinant of 1, give or take rounding.
    if (determinant == 0.0)
        return *this;
    ViewTransform r;
    r.a = d / determinant;
    r.b = -b / determinant;
    r.c = -c / determinant;
    r.d = a / determinant;
    // The negated translation run through the inverted linear part, so a pure shift of (10, 5)
    // inverts to (-10, -5).
    r.tx = (c * ty - d * tx) / determinant;
    r.ty = (b * tx - a * ty) / determinant;
    return r;
}

int ConvertToContentOrientation(int interfaceOrientation)
{
    return interfaceOrientation >= kPortrait && interfaceOrientation <= kLandscapeRight ? interfaceOrientation
                                                                                        : kPortrait;
}

int ConvertToContentOrientationAndMask(int interfaceOrientation, int* outMask)
{
    const int orientation = ConvertToContentOrientation(interfaceOrientation);
    if (outMask != nullptr)
        *outMask = MaskBitOfOrientation(orientation);
    return orientation;
}

ViewTransform OrientationRotationTransform(int orientation)
{
    switch (orientation)
    {
    case kPortraitUpsideDown:
        return ViewTransform::Rotation(kPi);
    case kLandscapeLeft:
        return ViewTransform::Rotation(kPi / 2.0);
    case kLandscapeRight:
        return ViewTransform::Rotation(-kPi / 2.0);
    default:
        return ViewTransform();
    }
}

ViewTransform OrientationRelativeTransform(int fromOrientation, int toOrientation)
{
    // From landscape left to upside down this undoes pi/2 and then applies pi, leaving a turn of
    // pi/2. Equal orientations leave the identity, within rounding.
    return OrientationRotationTransform(fromOrientation)
        .Inverted()
        .Concatenated(OrientationRotationTransform(toOrientation));
}

void OrientView(int controllerInterfaceOrientation, OrientedView& view, int targetOrientation, bool relativeRotation)
{
    const int current = ConvertToContentOrientation(controllerInterfaceOrientation);
    const ViewTransform transform = relativeRotation ? OrientationRelativeTransform(current, targetOrientation)
                                                     : OrientationRotationTransform(targetOrientation);
    // The change from the view's old transform to the new one. It has to be computed before
    // view.transform is overwritten, since the bounds must turn by the difference only.
    const ViewTransform m = view.transform.Inverted().Concatenated(transform);
    const double width = view.width;
    const double height = view.height;
    view.transform = transform;
    // A quarter turn exchanges the sides and fabs removes the sign: 320 by 480 turned by pi/2
    // gives a width of |0 - 480| = 480 and a height of 320, within rounding. The saved width and
    // height are needed because the first assignment changes view.width.
    view.width = std::fabs(width * m.a + height * m.c);
    view.height = std::fabs(width * m.b + height * m.d);
}

void ShellAttemptRotationToDeviceOrientation()
{
    AttemptRotationToDeviceOrientation();
}

bool ShellIsOrientationEnabled(int mask)
{
    const ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr && manager->IsOrientationAllowed(mask);
}

bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation)
{
    // A proposed orientation outside 1 to 4 maps to an empty mask and is refused.
    if (RequestedOrientation() == kAutoRotation)
        return ShellIsOrientationEnabled(MaskBitOfOrientation(interfaceOrientation));
    return interfaceOrientation == RequestedOrientation();
}

int SupportedInterfaceOrientations()
{
    const int requested = RequestedOrientation();
    if (requested == kAutoRotation)
    {
        int mask = 0;
        for (int orientation = kPortrait; orientation <= kLandscapeRight; ++orientation)
        {
            // Tests the manager's bit but sets the platform's: with portrait and landscape right
            // allowed, the result is 2 | 16 = 18.
            if (ShellIsOrientationEnabled(MaskBitOfOrientation(orientation)))
                mask |= 1 << orientation;
        }
        return mask;
    }
    if (requested >= kPortrait && requested <= kLandscapeRight)
        return 1 << requested;
    return 1 << kPortrait;
}

bool ShouldAutorotate()
{
    return RequestedOrientation() == kAutoRotation;
}

bool PrefersStatusBarHidden(std::optional<bool> infoPlistStatusBarHidden)
{
    // Replaces whatever SetStatusBarHidden stored before.
    s_StatusBarHidden = infoPlistStatusBarHidden.value_or(true);
    return s_StatusBarHidden;
}

bool IsStatusBarHidden()
{
    return s_StatusBarHidden;
}

void SetStatusBarHidden(bool hidden)
{
    s_StatusBarHidden = hidden;
}

int PreferredStatusBarStyle(const std::optional<std::string>& infoPlistStatusBarStyle)
{
    // Nothing sets the flag back, so a later call with another style or none still answers 1.
    if (infoPlistStatusBarStyle && (*infoPlistStatusBarStyle == "UIStatusBarStyleBlackOpaque" ||
                                    *infoPlistStatusBarStyle == "UIStatusBarStyleBlackTranslucent"))
        s_LightStatusBar = true;
    return s_LightStatusBar ? 1 : 0;
}
