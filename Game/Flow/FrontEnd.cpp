/*
 * Keeps one link pointer without owning it; callers get it raw, or only while a menu manager
 * lives.
 */
#include "Game/Flow/FrontEnd.h"

namespace
{
FrontEndLink* g_Link = nullptr;
} // namespace

namespace FrontEnd
{
FrontEndLink* Link()
{
    return g_Link;
}

void InstallLink(FrontEndLink* link)
{
    g_Link = link;
}

FrontEndLink* WithManager()
{
    return g_Link != nullptr && g_Link->HasMenuManager() ? g_Link : nullptr;
}
} // namespace FrontEnd
