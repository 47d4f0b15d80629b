#pragma once
// The platform's ad views: a banner view placed in a parent view and a full-screen interstitial. There is no
// ad network here; a test (or a plug-in's fake) scripts what the network would do: an ad loads or fails, the
// user taps the banner and the action ends, the interstitial unloads. Delegates hear each event as the
// platform's delegates would.
//
// Sizes and centres are in points of the parent view. Main thread only.

#include "Platform/Shell/ShellWindow.h"

#include <optional>
#include <string>
#include <vector>

namespace shell
{
// Content-size identifiers of a plain banner.
constexpr const char* kBannerContentSizePortrait = "ADBannerContentSizePortrait";
constexpr const char* kBannerContentSizeLandscape = "ADBannerContentSizeLandscape";
// Below OS 4.2 the fixed identifiers stand for them.
constexpr const char* kBannerContentSize320x50 = "ADBannerContentSize320x50";
constexpr const char* kBannerContentSize480x32 = "ADBannerContentSize480x32";

struct PointSize
{
    float width = 0.0f;
    float height = 0.0f;
};

class BannerAdView;

class BannerAdDelegate
{
  public:
    virtual ~BannerAdDelegate() = default;
    // Whether the action (the ad taking the screen, or leaving the application) may begin.
    virtual bool BannerViewActionShouldBegin(BannerAdView& banner, bool willLeaveApplication) = 0;
    virtual void BannerViewActionDidFinish(BannerAdView& banner) = 0;
    virtual void BannerViewDidLoadAd(BannerAdView& banner) = 0;
    virtual void BannerViewDidFailToReceiveAd(BannerAdView& banner, const std::string& errorDescription) = 0;
};

// A banner is a view of its own (the touch table locates its touches in the main view).
class BannerAdView : public View
{
  public:
    // Ad types: 0 banner, 1 medium rectangle (300 x 250 points).
    explicit BannerAdView(int adType);
    ~BannerAdView() override;

    int GetAdType() const { return m_AdType; }
    void SetDelegate(BannerAdDelegate* delegate) { m_Delegate = delegate; }
    BannerAdDelegate* GetDelegate() const { return m_Delegate; }

    void SetRequiredContentSizeIdentifiers(std::vector<std::string> identifiers)
    {
        m_Required = std::move(identifiers);
    }
    const std::vector<std::string>& GetRequiredContentSizeIdentifiers() const { return m_Required; }
    void SetCurrentContentSizeIdentifier(const std::string& identifier) { m_Current = identifier; }
    const std::string& GetCurrentContentSizeIdentifier() const { return m_Current; }
    // Points of an identifier: portrait 320 x 50, landscape 480 x 32; a medium rectangle is 300 x 250 whatever
    // the identifier.
    PointSize SizeOfContentSizeIdentifier(const std::string& identifier) const;
    // This banner offers no fitting size of its own: its size is that of the current identifier.
    std::optional<PointSize> SizeThatFits(PointSize parentSize) const
    {
        (void)parentSize;
        return std::nullopt;
    }

    // Placement in the parent (not owned; the parent view outlives its subviews).
    void AddToParent(View* parent) { m_Parent = parent; }
    void RemoveFromParent() { m_Parent = nullptr; }
    View* GetParent() const { return m_Parent; }
    float centerX = 0.0f;
    float centerY = 0.0f;
    PointSize size;
    bool hidden = false;
    bool flexibleSize = false;

    // ---- What the ad network does (scripted) ----
    // An ad arrived.
    void SimulateAdLoaded();
    void SimulateFailure(const std::string& errorDescription);
    // The user taps the banner: the delegate decides whether the action begins (answered here).
    bool SimulateTap(bool willLeaveApplication);
    // The action that began ends (nothing when none is in progress).
    void SimulateActionFinished();
    bool IsActionInProgress() const { return m_ActionInProgress; }

  private:
    int m_AdType;
    BannerAdDelegate* m_Delegate = nullptr;
    std::vector<std::string> m_Required;
    std::string m_Current;
    View* m_Parent = nullptr;
    bool m_ActionInProgress = false;
};

class InterstitialAd;

class InterstitialAdDelegate
{
  public:
    virtual ~InterstitialAdDelegate() = default;
    virtual void InterstitialAdDidLoad(InterstitialAd& ad) = 0;
    virtual void InterstitialAdDidFail(InterstitialAd& ad, const std::string& errorDescription) = 0;
    virtual void InterstitialAdDidUnload(InterstitialAd& ad) = 0;
    virtual void InterstitialAdActionDidFinish(InterstitialAd& ad) = 0;
};

class InterstitialAd
{
  public:
    InterstitialAd();
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void SetDelegate(InterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    InterstitialAdDelegate* GetDelegate() const { return m_Delegate; }
    // Presents the ad from the named view controller (recorded in the view transcript).
    void PresentFromViewController(const std::string& controller);
    bool IsPresented() const { return m_Presented; }
    const std::string& GetPresentingController() const { return m_PresentingController; }

    // ---- What the ad network does (scripted); each reaches the delegate when there is one ----
    void SimulateLoaded();
    void SimulateFailure(const std::string& errorDescription);
    // The platform drops the ad (it is no longer presented).
    void SimulateUnload();
    // The user closes the presented ad.
    void SimulateActionFinished();

  private:
    InterstitialAdDelegate* m_Delegate = nullptr;
    bool m_Presented = false;
    std::string m_PresentingController;
};
} // namespace shell
