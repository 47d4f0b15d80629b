/*
 * Positions a banner ad inside its parent view and runs a full-screen interstitial, passing both
 * ads' events on to the engine shell. Every banner change ends in layoutBannerImpl, which works
 * from the current size identifier, layout code and showing flag, so those are set first.
 * Positions and sizes are in points and become pixels only when the view is resized. Rotation
 * notifications hide the banner, then pick a new size and lay it out again. When an ad closes, the
 * orientation is applied again before the engine resumes.
 */
#include "Classes/ZorvaADBanner.h"

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/ShellTouchEntry.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Input/ScreenOrientation.h"

namespace
{
constexpr int kManualLayout = -1;

// The root view controller's orientation is the main view's content orientation here.
void ReorientFromRootViewController()
{
    // Handing back the stored orientation changes no value but reruns the controller's whole
    // sequence: the render delegate is told and the main view is laid out again. Without an app
    // controller nothing happens.
    if (ZorvaAppController* controller = GetAppController())
        controller->updateOrientationFromController(controller->GetContentOrientation());
}

float MainScreenScale()
{
    const DisplayScreen* screen = GetMainDisplayScreen();
    return screen != nullptr ? screen->scale : 1.0f;
}

shell::PointSize PointSizeOf(const shell::View& view)
{
    // A scale of zero or less counts as 1, which avoids dividing by zero. A 640x960 pixel view at
    // scale 2 gives 320x480 points.
    const float scale = view.GetContentScale() > 0.0f ? view.GetContentScale() : 1.0f;
    return shell::PointSize{static_cast<float>(view.GetWidth()) / scale, static_cast<float>(view.GetHeight()) / scale};
}
} // namespace

ZorvaADBanner::ZorvaADBanner(shell::View* parent, int layout, int type)
{
    initImpl(parent, layout, type);
}

void ZorvaADBanner::initImpl(shell::View* parent, int layout, int type)
{
    m_View = std::make_unique<shell::BannerAdView>(type);
    m_View->SetContentScale(MainScreenScale());
    if (parent != nullptr)
        m_View->size = PointSizeOf(*parent);
    m_View->flexibleSize = true;
    m_View->SetDelegate(this);

    // The chosen pair is kept in members because orientBannerImpl selects from it again at each
    // rotation.
    const bool fixedIdentifiers = !GetOSVersionFlag(kOSVersion42);
    m_PortraitSize = fixedIdentifiers ? shell::kBannerContentSize320x50 : shell::kBannerContentSizePortrait;
    m_LandscapeSize = fixedIdentifiers ? shell::kBannerContentSize480x32 : shell::kBannerContentSizeLandscape;
    std::vector<std::string> required;
    // Auto-rotation mask bits: 1 portrait, 2 upside down, 4 landscape left, 8 landscape right.
    if (ShellIsOrientationEnabled(1 | 2))
        required.push_back(m_PortraitSize);
    if (ShellIsOrientationEnabled(4 | 8))
        required.push_back(m_LandscapeSize);
    m_View->SetRequiredContentSizeIdentifiers(std::move(required));

    m_BannerLayout = layout;
    // The order matters: with the flag false the first layout parks the banner outside the parent,
    // and layoutBannerImpl returns early unless the view already has a parent.
    m_ShowingBanner = false;
    m_View->AddToParent(parent);
    orientBannerImpl(ShellContentOrientation());
    layoutBannerImpl();

    shell::NotificationCenter& center = shell::NotificationCenter::Default();
    // Both observers capture this, so the destructor must remove them by their tokens.
    m_WillRotateToken = center.AddObserver(kZorvaViewWillRotate, [this](const shell::Notification& notification)
                                           { orientationWillChange(notification); });
    m_DidRotateToken = center.AddObserver(kZorvaViewDidRotate, [this](const shell::Notification& notification)
                                          { orientationDidChange(notification); });
    ShellRegisterTouchView(m_View.get(), 1);
}

ZorvaADBanner::~ZorvaADBanner()
{
    shell::NotificationCenter& center = shell::NotificationCenter::Default();
    center.RemoveObserver(m_WillRotateToken);
    center.RemoveObserver(m_DidRotateToken);
    ShellUnregisterTouchView(m_View.get());
    // The delegate is cleared before the view is removed and destroyed, so neither step can call
    // back into this half-destroyed object.
    m_View->SetDelegate(nullptr);
    m_View->RemoveFromParent();
    m_View.reset();
}

void ZorvaADBanner::orientBannerImpl(int interfaceOrientation)
{
    m_View->SetCurrentContentSizeIdentifier(interfaceOrientation == 1 || interfaceOrientation == 2 ? m_PortraitSize
                                                                                                   : m_LandscapeSize);
}

float ZorvaADBanner::layoutXImpl(const shell::View& parent) const
{
    const float parentWidth = PointSizeOf(parent).width;
    const float width = m_View->size.width;
    // Comes before the manual test, so for these ad types the user centre's x is ignored even in
    // manual layout.
    if (m_View->GetAdType() != 1)
        return parentWidth / 2.0f;
    if (m_BannerLayout == kManualLayout)
        return m_UserLayoutCenter[0];
    switch ((m_BannerLayout >> 2) & 3)
    {
    case 0:
        return width / 2.0f;
    case 1:
        return parentWidth - width / 2.0f;
    case 2:
        return parentWidth / 2.0f;
    default:
        return m_UserLayoutCenter[0];
    }
}

float ZorvaADBanner::layoutYImpl(const shell::View& parent) const
{
    const float parentHeight = PointSizeOf(parent).height;
    const float height = m_View->size.height;
    // Hiding is done by position: with a parent 480 high and a banner 50 high the centre lies at
    // 530 and the top edge at 505, below the parent.
    if (!m_ShowingBanner)
        return parentHeight + height;
    // Must precede the switch: -1 & 1 is 1, which would place a plain banner at the bottom instead
    // of at the user centre.
    if (m_BannerLayout == kManualLayout)
        return m_UserLayoutCenter[1];
    // Worked example for type 1 with layout 6 (binary 0110), a 300x250 ad and a 768x1024 parent:
    // the low bits give 2, so y is 512; the next two give 1, so x is 768 - 150 = 618. With another
    // type the mask keeps bit 0 only, so y is 125, at the top.
    switch (m_BannerLayout & (m_View->GetAdType() == 1 ? 3 : 1))
    {
    case 0:
        return height / 2.0f;
    case 1:
        return parentHeight - height / 2.0f;
    case 2:
        return parentHeight / 2.0f;
    default:
        return m_UserLayoutCenter[1];
    }
}

void ZorvaADBanner::layoutBannerImpl()
{
    const shell::View* parent = m_View->GetParent();
    if (parent == nullptr)
        return;
    const std::optional<shell::PointSize> fitting = m_View->SizeThatFits(PointSizeOf(*parent));
    // Set before the centre, since layoutXImpl and layoutYImpl read this size. When no fitting
    // size is returned, the current identifier decides, so orientBannerImpl has to run before this
    // method.
    m_View->size =
        fitting.has_value() ? *fitting : m_View->SizeOfContentSizeIdentifier(m_View->GetCurrentContentSizeIdentifier());
    m_View->centerX = layoutXImpl(*parent);
    m_View->centerY = layoutYImpl(*parent);
    const float scale = m_View->GetContentScale() > 0.0f ? m_View->GetContentScale() : 1.0f;
    m_View->SetSize(static_cast<int>(m_View->size.width * scale), static_cast<int>(m_View->size.height * scale));
}

void ZorvaADBanner::layoutBanner(int layout)
{
    m_BannerLayout = layout;
    layoutBannerImpl();
}

void ZorvaADBanner::positionForUserLayout(float centerX, float centerY)
{
    m_UserLayoutCenter[0] = centerX;
    m_UserLayoutCenter[1] = centerY;
    layoutBannerImpl();
}

void ZorvaADBanner::showBanner(bool show)
{
    // Unhides even when show is false; the layout then moves the banner out of the parent.
    m_View->hidden = false;
    m_ShowingBanner = show;
    layoutBannerImpl();
}

bool ZorvaADBanner::BannerViewActionShouldBegin(shell::BannerAdView&, bool willLeaveApplication)
{
    // An ad that leaves the application is not paused for here; the app controller pauses a ready
    // engine when the application resigns active.
    if (!willLeaveApplication)
        ShellSetPaused(true);
    return true;
}

void ZorvaADBanner::BannerViewActionDidFinish(shell::BannerAdView&)
{
    ReorientFromRootViewController();
    ShellSetPaused(false);
    ShellBannerActionFinished();
}

void ZorvaADBanner::BannerViewDidLoadAd(shell::BannerAdView&)
{
    ShellBannerLoaded();
}

void ZorvaADBanner::BannerViewDidFailToReceiveAd(shell::BannerAdView&, const std::string& errorDescription)
{
    PrintConsoleLine("ADBannerView error: %s\n", errorDescription.c_str());
    // A later successful load does not bring the banner back; that takes another showBanner(true).
    m_ShowingBanner = false;
    layoutBannerImpl();
}

void ZorvaADBanner::orientationWillChange(const shell::Notification&)
{
    // The showing flag stays untouched, so orientationDidChange knows whether to reveal the banner
    // again.
    m_View->hidden = true;
}

void ZorvaADBanner::orientationDidChange(const shell::Notification& notification)
{
    if (m_ShowingBanner)
        m_View->hidden = false;
    // The main view posts its rotations; its content orientation is the new one.
    const ZorvaView* mainView = static_cast<const ZorvaView*>(notification.object);
    // The cast is unchecked: whoever posts this notification must pass a ZorvaView or null as its
    // object.
    orientBannerImpl(mainView != nullptr ? mainView->contentOrientation() : ShellContentOrientation());
    layoutBannerImpl();
}

ZorvaInterstitialAd::ZorvaInterstitialAd(std::string presentController, bool autoReload)
    : m_View(std::make_unique<shell::InterstitialAd>()), m_PresentController(std::move(presentController)),
      m_AutoReload(autoReload)
{
    m_View->SetDelegate(this);
}

ZorvaInterstitialAd::~ZorvaInterstitialAd()
{
    unloadAD();
}

void ZorvaInterstitialAd::show()
{
    ShellSetPaused(true);
    if (m_View != nullptr)
        m_View->PresentFromViewController(m_PresentController);
}

void ZorvaInterstitialAd::unloadAD()
{
    // Detached first, so an unload reported during destruction cannot reach AdFinished. Repeated
    // calls do nothing more.
    if (m_View != nullptr)
        m_View->SetDelegate(nullptr);
    m_View.reset();
}

void ZorvaInterstitialAd::reloadAD()
{
    unloadAD();
    m_View = std::make_unique<shell::InterstitialAd>();
    m_View->SetDelegate(this);
}

void ZorvaInterstitialAd::InterstitialAdDidLoad(shell::InterstitialAd&)
{
    ShellInterstitialLoaded();
}

void ZorvaInterstitialAd::InterstitialAdDidFail(shell::InterstitialAd&, const std::string& errorDescription)
{
    PrintConsoleLine("ADInterstitialAd error: %s\n", errorDescription.c_str());
    reloadAD();
}

void ZorvaInterstitialAd::InterstitialAdDidUnload(shell::InterstitialAd&)
{
    AdFinished();
}

void ZorvaInterstitialAd::InterstitialAdActionDidFinish(shell::InterstitialAd&)
{
    AdFinished();
}

void ZorvaInterstitialAd::AdFinished()
{
    // With automatic reload a fresh ad replaces the finished one; otherwise view() is null from
    // here on. Either way the old ad has lost its delegate and cannot trigger this twice.
    ReorientFromRootViewController();
    ShellSetPaused(false);
    if (m_AutoReload)
        reloadAD();
    else
        unloadAD();
}
