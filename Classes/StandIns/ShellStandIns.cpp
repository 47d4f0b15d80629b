#include "Classes/StandIns/ShellStandIns.h"

namespace
{
// The per-frame calls are not recorded: a long run would grow the list without bound.
void Record(const char* name)
{
    std::vector<std::string>& calls = GetShellStandInCalls();
    if (calls.size() < 4096)
        calls.emplace_back(name);
}
} // namespace

std::vector<std::string>& GetShellStandInCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void LaunchScreenStandIn::Show()
{
    Record("LaunchScreen.Show");
}

void LaunchScreenStandIn::Hide()
{
    Record("LaunchScreen.Hide");
}

void LaunchScreenStandIn::ShowActivityIndicator(int style)
{
    if (style >= 0)
        Record("ActivityIndicator.Show");
}

void LaunchScreenStandIn::HideActivityIndicator()
{
    Record("ActivityIndicator.Hide");
}

void FullScreenMovieStandIn::StopIfPlaying() {}
