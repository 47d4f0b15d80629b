#pragma once
// The launch screen and the loading activity indicator: between launch and the first rendered frame the
// window shows the launch image chosen for the device, the screen and the orientation, and optionally a
// spinning indicator on top of it. The application controller shows both while it builds the view hierarchy
// and removes both (indicator first) when the game's view takes over.
//
// The launch images are PNG files in the bundle folder ("LaunchImage-700@2x.png", ...). Main thread only.

#include "Platform/Shell/OverlayViews.h"
#include "Runtime/Input/ScreenOrientation.h"

#include <memory>
#include <string>

namespace shell
{
class Window;
}

// The image name (without ".png") for the device and screen: system part "-700" from OS 7, orientation part
// ("-Portrait"/"-Landscape" on an iPad, "-568h" on a phone whose screen is 568 points high), scale part "@2x"
// above scale 1, device part "~ipad".
std::string LaunchImageName(bool iPad, int orientation, bool portraitSupported, bool landscapeSupported,
                            float screenHeightPoints, float screenScale, bool systemFrom70);
// A device whose interface idiom is not the phone's (its hardware model begins with "iPad"); a device that
// cannot answer counts as a phone.
bool IsIPadIdiom();

class SplashScreen final : public shell::ImageView
{
  public:
    // The instance while the launch screen is shown, else null.
    static SplashScreen* Instance();

    // initWithFrame: the frame in points.
    SplashScreen(float width, float height);

    void unloadImage();
    // Loads the launch image for the orientation and shows it; splashImageOrient = orientation.
    void updateOrientation(int orientation);

    int splashImageOrient = 0;
    // Its bounds and transform, as orienting the view changes them.
    OrientedView oriented;
};

class SplashScreenController
{
  public:
    static SplashScreenController* Instance();

    // Reads the supported orientations, makes the splash view and shows it in the window.
    void create(shell::Window& window);
    void willRotateToInterfaceOrientation(int orientation, double duration);
    void didRotateFromInterfaceOrientation(int fromOrientation);
    // The platform turns the controller to the orientation: will-rotate, the new orientation, did-rotate.
    void rotateTo(int orientation);

    bool shouldAutorotate() const { return true; }
    // The platform masks of the supported flags: portrait 2, upside down 4, code 3 8, code 4 16.
    int supportedInterfaceOrientations() const;
    // The legacy answer (systems below 6.0): the flag of the proposed code 1 to 4, false for others.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    bool prefersStatusBarHidden() const;
    int preferredStatusBarStyle() const;

    // The controller's interface orientation (1 to 4).
    int interfaceOrientation = 1;
    SplashScreen* view() const { return m_View.get(); }

    // The four flags of "UISupportedInterfaceOrientations".
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeLeft = false;  // orientation code 3, "UIInterfaceOrientationLandscapeRight"
    bool landscapeRight = false; // orientation code 4, "UIInterfaceOrientationLandscapeLeft"

  private:
    friend void ShowSplashScreen(shell::Window& window);
    friend void HideSplashScreen();
    std::unique_ptr<SplashScreen> m_View;
};

class ActivityIndicator final : public shell::ActivityIndicatorView
{
  public:
    static ActivityIndicator* Instance();
    explicit ActivityIndicator(int style) : shell::ActivityIndicatorView(style) {}

    // Keeps the parent, joins it on its window above it, starts animating.
    void show(shell::OverlayView* parent);
    // Centres itself at half the parent's bounds.
    void layoutSubviews();
    shell::OverlayView* parent() const { return m_Parent; }
    void forgetParent() { m_Parent = nullptr; }

  private:
    shell::OverlayView* m_Parent = nullptr;
};

void ShowSplashScreen(shell::Window& window);
// Removes the splash view, unloads its image and releases it and the controller; nothing when there is none.
void HideSplashScreen();
// With no indicator and a style of 0 or more: makes one with the style and the main screen's scale and shows
// it in the parent (a null parent shows none).
void ShowActivityIndicator(shell::OverlayView* parent, int style);
void HideActivityIndicator();
