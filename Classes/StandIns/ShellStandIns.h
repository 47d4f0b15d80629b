#pragma once
// Named stand-ins for the shell services the application controller and the entry surface call before
// their own parts exist: the launch screen and activity indicator, and the full-screen movie (the touch table,
// the motion sensors and the keyboard delegate are the real ones). Each does what the shell can do without the
// service (nothing, mostly) and counts its calls, so a test sees the controller reach them in order.

#include <string>
#include <vector>

// Every stand-in call in order ("LaunchScreen.Show", ...); tests read and clear it.
std::vector<std::string>& GetShellStandInCalls();

struct LaunchScreenStandIn
{
    static void Show();
    static void Hide();
    // Style from "Zorva_LoadingActivityIndicatorStyle"; a negative style shows none.
    static void ShowActivityIndicator(int style);
    static void HideActivityIndicator();
};

struct FullScreenMovieStandIn
{
    // Stops the movie that is playing, if any (none ever plays here).
    static void StopIfPlaying();
};
