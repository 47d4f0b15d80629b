/*
 * Holds the installed link in a file-local pointer and passes a message on only when the banner
 * does not queue it yet.
 */
#include "Game/Flow/BannerLink.h"

namespace
{
BannerLink* g_BannerLink = nullptr;
} // namespace

namespace Banners
{
BannerLink* Link()
{
    return g_BannerLink;
}

void InstallLink(BannerLink* link)
{
    g_BannerLink = link;
}

void ShowOnce(ZorvaEngine::MonoBehaviour* banner, ZorvaEngine::MonoBehaviour* message)
{
    if (g_BannerLink != nullptr && !g_BannerLink->IsQueued(banner, message))
        g_BannerLink->Show(banner, message);
}
} // namespace Banners
