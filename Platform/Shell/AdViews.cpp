/*
 * Stands in for the ad network behind banners and interstitials: scripted events are written to
 * the view transcript and then passed to the delegate, if one is set. A tap is different, since
 * the delegate is asked first and its answer decides what is recorded. Delegates are plain
 * pointers that are not owned here, so one must outlive its use or be cleared.
 */
#include "Platform/Shell/AdViews.h"

#include "Platform/Shell/OverlayViews.h"

namespace shell
{
BannerAdView::BannerAdView(int adType) : View(320, 50), m_AdType(adType)
{
    if (adType == 1)
        View::SetSize(300, 250);
}

BannerAdView::~BannerAdView() = default;

PointSize BannerAdView::SizeOfContentSizeIdentifier(const std::string& identifier) const
{
    if (m_AdType == 1)
        return PointSize{300.0f, 250.0f};
    if (identifier == kBannerContentSizeLandscape || identifier == kBannerContentSize480x32)
        return PointSize{480.0f, 32.0f};
    // Any other identifier, an empty one included, gets the portrait size.
    return PointSize{320.0f, 50.0f};
}

void BannerAdView::SimulateAdLoaded()
{
    RecordViewEvent("BannerAdView loaded an ad");
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidLoadAd(*this);
}

void BannerAdView::SimulateFailure(const std::string& errorDescription)
{
    RecordViewEvent("BannerAdView failed: " + errorDescription);
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidFailToReceiveAd(*this, errorDescription);
}

bool BannerAdView::SimulateTap(bool willLeaveApplication)
{
    // Without a delegate the tap is accepted. Anything the delegate records while deciding comes
    // before this tap's own entry.
    const bool begins = m_Delegate == nullptr || m_Delegate->BannerViewActionShouldBegin(*this, willLeaveApplication);
    // An action that leaves the application ends with the application, not here.
    m_ActionInProgress = begins && !willLeaveApplication;
    RecordViewEvent(std::string("BannerAdView action ") + (begins ? "begins" : "refused"));
    return begins;
}

void BannerAdView::SimulateActionFinished()
{
    // A finish with no action in progress, as after a tap that leaves the application, is neither
    // recorded nor reported.
    if (!m_ActionInProgress)
        return;
    // Cleared before the delegate is called, so the delegate sees no action in progress and a
    // nested call does nothing.
    m_ActionInProgress = false;
    RecordViewEvent("BannerAdView action finished");
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewActionDidFinish(*this);
}

InterstitialAd::InterstitialAd() = default;

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::PresentFromViewController(const std::string& controller)
{
    m_Presented = true;
    m_PresentingController = controller;
    RecordViewEvent("InterstitialAd presented from " + controller);
}

void InterstitialAd::SimulateLoaded()
{
    RecordViewEvent("InterstitialAd loaded");
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidLoad(*this);
}

void InterstitialAd::SimulateFailure(const std::string& errorDescription)
{
    RecordViewEvent("InterstitialAd failed: " + errorDescription);
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidFail(*this, errorDescription);
}

// Unlike a finished action, an unload is recorded and reported even when the ad was not presented.
void InterstitialAd::SimulateUnload()
{
    m_Presented = false;
    RecordViewEvent("InterstitialAd unloaded");
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidUnload(*this);
}

void InterstitialAd::SimulateActionFinished()
{
    // A second finish does nothing until the ad is presented again.
    if (!m_Presented)
        return;
    m_Presented = false;
    RecordViewEvent("InterstitialAd action finished");
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdActionDidFinish(*this);
}
} // namespace shell
