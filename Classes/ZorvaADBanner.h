#pragma once
// The ad wrappers offered to the script ad API and to plug-ins: ZorvaADBanner places the platform's banner
// in a parent view by a layout code, ZorvaInterstitialAd presents a full-screen interstitial from a view
// controller. Both pause the engine while an ad takes over the screen and raise the shell event flags the
// player loop turns into script calls. Nothing in the shell creates either.
//
// Layout codes: -1 manual (the user centre); else bits 0-1 the vertical place (0 top, 1 bottom, 2 centre)
// and bits 2-3 the horizontal place (0 left, 1 right, 2 centre). A plain banner only uses bit 0 of the
// vertical place and is always centred horizontally. Main thread only.

#include "Platform/Shell/AdViews.h"

#include <memory>
#include <string>

namespace shell
{
struct Notification;
}

class ZorvaADBanner final : public shell::BannerAdDelegate
{
  public:
    // initWithParent:layout:type: (ad types 0 banner, 1 medium rectangle) and initWithParent:layout: (type 0).
    ZorvaADBanner(shell::View* parent, int layout, int type);
    ZorvaADBanner(shell::View* parent, int layout) : ZorvaADBanner(parent, layout, 0) {}
    // Stops observing, leaves the touch table, drops itself as delegate, removes and releases the view.
    ~ZorvaADBanner() override;
    ZorvaADBanner(const ZorvaADBanner&) = delete;
    ZorvaADBanner& operator=(const ZorvaADBanner&) = delete;

    void layoutBanner(int layout);
    void positionForUserLayout(float centerX, float centerY);
    void showBanner(bool show);
    bool adVisible() const { return m_ShowingBanner; }
    shell::BannerAdView* view() const { return m_View.get(); }

    float layoutXImpl(const shell::View& parent) const;
    float layoutYImpl(const shell::View& parent) const;
    void layoutBannerImpl();
    void orientBannerImpl(int interfaceOrientation);

    // Delegate of the platform banner.
    bool BannerViewActionShouldBegin(shell::BannerAdView& banner, bool willLeaveApplication) override;
    void BannerViewActionDidFinish(shell::BannerAdView& banner) override;
    void BannerViewDidLoadAd(shell::BannerAdView& banner) override;
    void BannerViewDidFailToReceiveAd(shell::BannerAdView& banner, const std::string& errorDescription) override;

    // The main view's rotation notifications.
    void orientationWillChange(const shell::Notification& notification);
    void orientationDidChange(const shell::Notification& notification);

  private:
    void initImpl(shell::View* parent, int layout, int type);

    std::unique_ptr<shell::BannerAdView> m_View;
    float m_UserLayoutCenter[2] = {0.0f, 0.0f};
    int m_BannerLayout = 0;
    bool m_ShowingBanner = false;
    int m_WillRotateToken = 0;
    int m_DidRotateToken = 0;
    std::string m_PortraitSize;
    std::string m_LandscapeSize;
};

class ZorvaInterstitialAd final : public shell::InterstitialAdDelegate
{
  public:
    // initWithController:autoReload: (the controller to present from, by name; not owned).
    ZorvaInterstitialAd(std::string presentController, bool autoReload);
    ~ZorvaInterstitialAd() override;
    ZorvaInterstitialAd(const ZorvaInterstitialAd&) = delete;
    ZorvaInterstitialAd& operator=(const ZorvaInterstitialAd&) = delete;

    // Pauses the engine and presents the interstitial.
    void show();
    void unloadAD();
    void reloadAD();
    // The platform interstitial, null after unloadAD.
    shell::InterstitialAd* view() const { return m_View.get(); }

    void InterstitialAdDidLoad(shell::InterstitialAd& ad) override;
    void InterstitialAdDidFail(shell::InterstitialAd& ad, const std::string& errorDescription) override;
    void InterstitialAdDidUnload(shell::InterstitialAd& ad) override;
    void InterstitialAdActionDidFinish(shell::InterstitialAd& ad) override;

  private:
    // Unloaded by the platform or the action ended: re-orient, resume, reload or drop.
    void AdFinished();

    std::unique_ptr<shell::InterstitialAd> m_View;
    std::string m_PresentController;
    bool m_AutoReload = false;
};
