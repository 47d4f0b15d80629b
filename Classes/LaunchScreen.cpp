/*
 * Picks the launch image for the device, screen and orientation, shows it in a splash view on the
 * window, and turns that view as the interface orientation changes. Two owning pointers in the
 * unnamed namespace hold the controller and the activity indicator, and the Instance functions
 * answer from them. ShowSplashScreen must store the controller before calling create, because
 * updateOrientation reads the supported-orientation flags back through
 * SplashScreenController::Instance. The indicator refers to its parent view by plain pointer, so
 * HideSplashScreen clears that pointer before the view is destroyed.
 */
#include "Classes/LaunchScreen.h"

#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Shell/ShellWindow.h"
#include "Runtime/Input/DeviceInformation.h"

#include <algorithm>
#include <cstring>

namespace
{
std::unique_ptr<SplashScreenController> g_SplashController;
std::unique_ptr<ActivityIndicator> g_ActivityIndicator;

struct MainScreenPoints
{
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;
};

MainScreenPoints MainScreen()
{
    // Without a main display the defaults go back to the caller: zero size and scale 1, which
    // leads to an image name without "@2x".
    MainScreenPoints points;
    if (const DisplayScreen* screen = GetMainDisplayScreen())
    {
        points.width = screen->boundsWidth;
        points.height = screen->boundsHeight;
        points.scale = screen->scale;
    }
    return points;
}

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}
} // namespace

// The parts are joined in a fixed order: system, orientation, scale, device. A phone 568 points
// high at scale 2 from OS 7 gives "LaunchImage-700-568h@2x"; an iPad in orientation 3 with both
// directions supported gives "LaunchImage-700-Landscape@2x~ipad" at the same scale and system.
std::string LaunchImageName(bool iPad, int orientation, bool portraitSupported, bool landscapeSupported,
                            float screenHeightPoints, float screenScale, bool systemFrom70)
{
    const char* device = iPad ? "~ipad" : "";
    const char* orientationPart = "";
    // On an iPad the supported directions outrank the current one: with portrait alone supported,
    // orientation 3 still yields "-Portrait", and without portrait support the result is
    // "-Landscape" for any orientation. A phone ignores the orientation and compares its height
    // for exact equality with 568.
    if (iPad)
        orientationPart =
            portraitSupported && (!IsLandscape(orientation) || !landscapeSupported) ? "-Portrait" : "-Landscape";
    else if (screenHeightPoints == 568.0f)
        orientationPart = "-568h";
    const char* system = systemFrom70 ? "-700" : "";
    const char* scale = screenScale > 1.0f ? "@2x" : "";
    return std::string("LaunchImage") + system + orientationPart + scale + device;
}

bool IsIPadIdiom()
{
    const char* model = ShellHardwareModel();
    // Compares the first four characters, so any model number after the prefix is accepted, while
    // a null model counts as a phone.
    return model != nullptr && std::strncmp(model, "iPad", 4) == 0;
}

SplashScreen* SplashScreen::Instance()
{
    // Also null while the controller exists but create has not yet made its view.
    return g_SplashController != nullptr ? g_SplashController->view() : nullptr;
}

SplashScreen::SplashScreen(float width, float height) : shell::ImageView("SplashScreen")
{
    SetFrame(shell::Rect{0.0f, 0.0f, width, height});
    oriented.width = width;
    oriented.height = height;
}

void SplashScreen::unloadImage()
{
    ClearImage();
}

void SplashScreen::updateOrientation(int orientation)
{
    const bool iPad = IsIPadIdiom();
    const SplashScreenController* controller = SplashScreenController::Instance();
    // With no controller both flags are false, and LaunchImageName then answers "-Landscape" on an
    // iPad.
    const bool portraitSupported = controller != nullptr && (controller->portrait || controller->portraitUpsideDown);
    const bool landscapeSupported = controller != nullptr && (controller->landscapeLeft || controller->landscapeRight);
    const MainScreenPoints screen = MainScreen();
    const std::string name = LaunchImageName(iPad, orientation, portraitSupported, landscapeSupported, screen.height,
                                             screen.scale, GetOSVersionFlag(kOSVersion70));
    unloadImage();
    // A missing file shows no image; nothing is reported.
    ShowImageFile(GetBundlePath() + "/" + name + ".png");
    splashImageOrient = orientation;
}

SplashScreenController* SplashScreenController::Instance()
{
    return g_SplashController.get();
}

void SplashScreenController::create(shell::Window& window)
{
    const PropertyList info = ReadBundleInfo();
    // A missing list counts as an empty one: the four flags become false and
    // supportedInterfaceOrientations returns 0.
    const std::vector<std::string> orientations =
        info.GetStringArray("UISupportedInterfaceOrientations").value_or(std::vector<std::string>());
    // Compares whole strings, so the upside-down entry does not also set the plain portrait flag,
    // although its name begins with the same text.
    const auto has = [&orientations](const char* name)
    { return std::find(orientations.begin(), orientations.end(), name) != orientations.end(); };
    portrait = has("UIInterfaceOrientationPortrait");
    portraitUpsideDown = has("UIInterfaceOrientationPortraitUpsideDown");
    // The platform names the landscape orientations after the device's turn, the codes after the content's.
    landscapeLeft = has("UIInterfaceOrientationLandscapeRight");
    landscapeRight = has("UIInterfaceOrientationLandscapeLeft");

    const MainScreenPoints screen = MainScreen();
    m_View = std::make_unique<SplashScreen>(screen.width, screen.height);
    m_View->contentScale = screen.scale;
    const bool iPad = IsIPadIdiom();
    if (iPad)
    {
        m_View->flexibleSize = true;
        m_View->autoresizesSubviews = true;
    }
    m_View->AddToWindow(window);
    m_View->BringToFront();

    // updateOrientation needs the flags set above, because they decide between the portrait and
    // landscape image on an iPad.
    const int orientation = ConvertToContentOrientationAndMask(interfaceOrientation, nullptr);
    m_View->updateOrientation(orientation);
    // The iPad's view is oriented to match the image just loaded; a phone's is oriented to code 1,
    // portrait.
    OrientView(interfaceOrientation, m_View->oriented, iPad ? orientation : 1, GetOSVersionFlag(kOSVersion80));
}

void SplashScreenController::willRotateToInterfaceOrientation(int orientation, double duration)
{
    (void)duration;
    // An iPad has an image per orientation: the new one is loaded before the turn.
    if (IsIPadIdiom() && m_View != nullptr)
        m_View->updateOrientation(ConvertToContentOrientation(orientation));
}

void SplashScreenController::didRotateFromInterfaceOrientation(int fromOrientation)
{
    (void)fromOrientation;
    // A phone's launch image stays upright in portrait whatever the controller turned to.
    if (!IsIPadIdiom() && m_View != nullptr)
        OrientView(interfaceOrientation, m_View->oriented, 1, GetOSVersionFlag(kOSVersion80));
}

void SplashScreenController::rotateTo(int orientation)
{
    // Kept because interfaceOrientation is overwritten before the view is turned, and the turn
    // needs the old value. On a phone going from 1 to 3, the view is first turned from 1 along
    // with the controller, then the did-rotate step orients it from 3 back to portrait. That step
    // reads interfaceOrientation, so the new value must be stored before it runs.
    const int from = interfaceOrientation;
    willRotateToInterfaceOrientation(orientation, 0.0);
    interfaceOrientation = orientation;
    // The platform turns the controller's view with it.
    if (m_View != nullptr)
        OrientView(from, m_View->oriented, ConvertToContentOrientation(orientation), GetOSVersionFlag(kOSVersion80));
    didRotateFromInterfaceOrientation(from);
}

int SplashScreenController::supportedInterfaceOrientations() const
{
    // Each mask is 1 shifted left by the orientation code: portrait (1) and landscapeLeft (3)
    // together give 2 + 8 = 10.
    return (portrait ? 2 : 0) | (portraitUpsideDown ? 4 : 0) | (landscapeLeft ? 8 : 0) | (landscapeRight ? 16 : 0);
}

bool SplashScreenController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    switch (orientation)
    {
    case 1:
        return portrait;
    case 2:
        return portraitUpsideDown;
    case 3:
        return landscapeLeft;
    case 4:
        return landscapeRight;
    default:
        return false;
    }
}

bool SplashScreenController::prefersStatusBarHidden() const
{
    return PrefersStatusBarHidden(ReadBundleInfo().GetBoolean("UIStatusBarHidden"));
}

int SplashScreenController::preferredStatusBarStyle() const
{
    return PreferredStatusBarStyle(ReadBundleInfo().GetString("UIStatusBarStyle"));
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return g_ActivityIndicator.get();
}

void ActivityIndicator::show(shell::OverlayView* parent)
{
    // The parent is kept first because layoutSubviews centres against it. A parent that is in no
    // window still gets a centred, animating indicator, but the indicator joins no window.
    m_Parent = parent;
    if (parent != nullptr && parent->GetWindow() != nullptr)
        AddToWindow(*parent->GetWindow());
    StartAnimating();
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    if (m_Parent == nullptr)
        return;
    const shell::Rect bounds = m_Parent->GetFrame();
    // A parent of 320 by 568 points puts the centre at (160, 284).
    SetCenter(bounds.width / 2.0f, bounds.height / 2.0f);
}

void ShowSplashScreen(shell::Window& window)
{
    g_SplashController = std::make_unique<SplashScreenController>();
    g_SplashController->create(window);
}

void HideSplashScreen()
{
    if (g_SplashController == nullptr)
        return;
    if (SplashScreen* view = g_SplashController->view())
    {
        // Concerns only an indicator placed on this view; one on another parent keeps its pointer.
        // The indicator itself stays until HideActivityIndicator, and its layoutSubviews does
        // nothing once the parent is forgotten.
        if (g_ActivityIndicator != nullptr && g_ActivityIndicator->parent() == view)
            g_ActivityIndicator->forgetParent();
        view->RemoveFromWindow();
        view->unloadImage();
    }
    g_SplashController.reset();
}

void ShowActivityIndicator(shell::OverlayView* parent, int style)
{
    // While an indicator exists a second request is ignored, even with another style or parent;
    // HideActivityIndicator must come first.
    if (g_ActivityIndicator != nullptr || style < 0 || parent == nullptr)
        return;
    g_ActivityIndicator = std::make_unique<ActivityIndicator>(style);
    g_ActivityIndicator->contentScale = MainScreen().scale;
    g_ActivityIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (g_ActivityIndicator == nullptr)
        return;
    g_ActivityIndicator->StopAnimating();
    g_ActivityIndicator->RemoveFromWindow();
    g_ActivityIndicator.reset();
}
