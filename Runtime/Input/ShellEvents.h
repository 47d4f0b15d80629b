#pragma once
// The shell's event flags: raised by the shell when displays change or an ad banner or interstitial reports,
// turned into static script calls once per frame by the player loop. A raised flag is cleared by the next
// dispatch whether its call succeeded or not, so each event is delivered at most once per raise.

void RaiseDisplaysUpdatedEvent();
void RaiseBannerClickedEvent();
void RaiseBannerLoadedEvent();
void RaiseInterstitialLoadedEvent();

// Invokes a static script method with no arguments (namespace-less class name and method name). The
// scripting runtime installs it; the invocation catches and logs whatever the script raises.
using ShellEventInvoker = void (*)(const char* className, const char* methodName);
void SetShellEventInvoker(ShellEventInvoker invoker);

// Once per frame: for each raised flag, in the order displays updated, banner clicked, banner loaded,
// interstitial loaded, calls Display.FireDisplaysUpdated, ADBannerView.FireBannerWasClicked,
// ADBannerView.FireBannerWasLoaded or ADInterstitialAd.FireInterstitialWasLoaded; clears every flag.
void DispatchShellEvents();
