/*
 * Shows a tutorial one page at a time above a row of dots and starts the first run from it. OnShow
 * builds the dots once, resets the finish and close controls and calls ShowPage, the one path by
 * which the page, the dots and the arrow buttons change together. The stored "seen" flag decides
 * whether the player may close the screen or has to reach the last page and its finish control.
 * Finish stores that flag and then swaps in the run's screen.
 */
#include "Game/UI/Screens/FirstRunScreen.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/Prompts.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <string>

using screens::Present;

namespace
{
const ZorvaEngine::Vector3 kRight(1.0f, 0.0f, 0.0f);

void Place(ZorvaEngine::Transform* transform, ZorvaEngine::Transform* parent, ZorvaEngine::Vector3 localPosition)
{
    // The parent is set first because the local position and scale are relative to it; setting
    // them afterwards overrides whatever the change of parent did to them.
    transform->set_parent(parent);
    transform->set_localPosition(localPosition);
    transform->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
}

// Gives null for a missing behaviour, one that is no longer present and one that isn't a menu
// screen, so callers need a single check.
MenuScreen* LiveScreen(ZorvaEngine::MonoBehaviour* behaviour)
{
    auto* screen = dynamic_cast<MenuScreen*>(behaviour);
    return Present(screen) ? screen : nullptr;
}
} // namespace

// ---- PageDot

void PageDot::SetSelected(bool selected)
{
    if (Present(selectedLook))
        selectedLook->get_gameObject()->SetActive(selected);
    if (Present(normalLook))
        normalLook->get_gameObject()->SetActive(!selected);
}

void PageDot::DeclareScriptMembers(scripthost::ClassBuilder<PageDot>& c)
{
    c.Field<&PageDot::selectedLook>("selectedLook")
        .Field<&PageDot::normalLook>("normalLook")
        .Method<&PageDot::SetSelected>("SetSelected");
}

// ---- FirstRunScreen

const char* const FirstRunScreen::seenKey = GameConstants::kFirstRunSeenKey;

// The stored value has to be exactly 1; a key holding 0 still counts as not seen.
bool FirstRunScreen::HasBeenSeen()
{
    scripthost::ManagedString* key = flowtext::Str(seenKey);
    return ZorvaEngine::PlayerPrefs::HasKey(key) && ZorvaEngine::PlayerPrefs::GetInt(key) == 1;
}

int32_t FirstRunScreen::GetPageCount() const
{
    return pagePrefabs != nullptr ? pagePrefabs->GetLength() : 0;
}

// Logs only the first problem of this screen object. Later ones, even of another kind, stay
// silent, so paging doesn't flood the log.
void FirstRunScreen::ReportBadConfiguration(const char* what)
{
    if (reportedBadConfiguration)
        return;
    reportedBadConfiguration = true;
    ZorvaEngine::Debug::LogError(std::string("The first-run screen ") + flowtext::Utf8(get_gameObject()->get_name()) +
                                 " " + what);
}

// The array always has one entry per page, but an entry stays null where no dot could be made, so
// readers check each one.
void FirstRunScreen::MakeDots()
{
    const int32_t count = GetPageCount();
    dots = scripthost::NewArrayOf<PageDot*>(&scripthost::ClassOf<PageDot>(), count);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!Present(dotPrefab))
        {
            ReportBadConfiguration("has no dot prefab");
            // The array stays assigned with null entries, so OnShow won't try again and the
            // background is still sized for every page.
            return;
        }
        ZorvaEngine::Object* clone = ZorvaEngine::Object::Instantiate(dotPrefab);
        auto* dot = dynamic_cast<PageDot*>(clone);
        // The class must match exactly; a type derived from PageDot is turned away too.
        if (dot == nullptr || dot->GetClass() != &scripthost::ClassOf<PageDot>())
        {
            // Nothing the row could show: the stray copy goes again.
            if (auto* component = dynamic_cast<ZorvaEngine::Component*>(clone))
                ZorvaEngine::Object::Destroy(component->get_gameObject());
            ReportBadConfiguration("has a dot prefab that is not a page dot");
            continue;
        }
        // Centres the row on its parent: with a spacing of 20, three dots stand at -20, 0 and 20,
        // and four at -30, -10, 10 and 30.
        const float x = static_cast<float>(i) * dotSpacing - dotSpacing * static_cast<float>(count - 1) / 2.0f;
        Place(dot->get_transform(), dotParent, kRight * x);
        (*dots)[i] = dot;
    }
}

void FirstRunScreen::LoadPage()
{
    if (Present(currentPageObject))
        ZorvaEngine::Object::Destroy(currentPageObject);
    // Cleared before the new page is made, so an early return below leaves no pointer to the
    // destroyed one.
    currentPageObject = nullptr;
    // An index outside the pages gives a null prefab rather than a read past the array, and is
    // reported below.
    ZorvaEngine::GameObject* prefab =
        pageIndex >= 0 && pageIndex < GetPageCount() ? (*pagePrefabs)[pageIndex] : nullptr;
    if (!Present(prefab))
    {
        ReportBadConfiguration(GetPageCount() == 0 ? "has no pages" : "has a page that is no game object");
        return;
    }
    auto* page = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(prefab));
    if (page == nullptr)
        return;
    Place(page->get_transform(), pageParent, ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f));
    currentPageObject = page;
}

// Doesn't clamp the index; PreviousPage and NextPage keep it in range before calling.
void FirstRunScreen::ShowPage(int32_t index)
{
    pageIndex = index;
    LoadPage();
    const int32_t count = GetPageCount();
    for (int32_t i = 0; dots != nullptr && i < dots->GetLength(); ++i)
        if (PageDot* dot = (*dots)[i]; Present(dot))
            dot->SetSelected(i == pageIndex);
    // Until the tutorial has been seen, reaching the last page brings up the finish control.
    // Paging back doesn't hide it again; OnShow does. With no pages, count - 1 is -1 and nothing
    // matches.
    if (!HasBeenSeen() && pageIndex == count - 1 && Present(finishGroup))
        finishGroup->Show();
    // Of three pages, the first has only "next" enabled, the middle one both and the last only
    // "previous". A single page, or none, disables both.
    screens::SetInteractive(previousButton, pageIndex > 0);
    screens::SetInteractive(nextButton, pageIndex < count - 1);
}

void FirstRunScreen::PreviousPage()
{
    if (pageIndex > 0)
        ShowPage(pageIndex - 1);
}

void FirstRunScreen::NextPage()
{
    if (pageIndex < GetPageCount() - 1)
        ShowPage(pageIndex + 1);
}

void FirstRunScreen::Finish()
{
    // Both flags are written before the checks below, so they stay set even if the screen can't be
    // replaced.
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(seenKey), 1);
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(GameConstants::kFirstRunDoneKey), 1);
    MenuManager* manager = MenuManager::Live();
    SlopeGameManager* game = SlopeGameManager::Live();
    MenuScreen* inRun = game != nullptr ? LiveScreen(game->hudScreen) : nullptr;
    if (manager == nullptr || inRun == nullptr)
        return;
    // Refused while a transition runs: the tutorial stays, its finish control with it, and nothing is
    // inserted below a screen that did not leave.
    if (!manager->ReplaceScreen(inRun))
        return;
    // The main screen goes in at index 0, beneath the run's screen, and only once the replacement
    // was accepted.
    manager->InsertScreen(LiveScreen(game->mainScreen), 0);
    game->BeginRun();
}

// Before the tutorial has been seen, the back key brings up the quit prompt instead of the usual
// handling, so it can't be used to skip the pages.
bool FirstRunScreen::OnBackKey()
{
    if (!HasBeenSeen())
        return QuitPrompt::Show();
    return MenuScreen::OnBackKey();
}

void FirstRunScreen::OnHide()
{
    MenuScreen::OnHide();
    if (Present(closeGroup))
        closeGroup->Deactivate();
}

void FirstRunScreen::OnShow()
{
    MenuScreen::OnShow();
    // The dots are kept for later showings, so their number stays that of the pages at the first
    // one.
    if (dots == nullptr)
        MakeDots();
    // One spacing per dot plus a margin at each end: four dots at 20 with a margin of 10 give 100.
    // The cast drops any fraction.
    if (Present(dotBackground))
        dotBackground->SetWidth(
            static_cast<int32_t>(static_cast<float>(dots->GetLength()) * dotSpacing + dotMargin * 2.0f));
    // Hidden before ShowPage runs, because with a single page that call may show it straight away.
    if (Present(finishGroup))
        finishGroup->Hide();
    if (Present(closeGroup))
    {
        // The close control is offered only to players who have seen the tutorial; others leave
        // through the finish control.
        if (HasBeenSeen())
            closeGroup->Activate();
        else
            closeGroup->Deactivate();
    }
    ShowPage(0);
}

void FirstRunScreen::DeclareScriptMembers(scripthost::ClassBuilder<FirstRunScreen>& c)
{
    c.Field<&FirstRunScreen::pagePrefabs>("pagePrefabs")
        .Field<&FirstRunScreen::dotPrefab>("dotPrefab")
        .Field<&FirstRunScreen::dotBackground>("dotBackground")
        .Field<&FirstRunScreen::pageParent>("pageParent")
        .Field<&FirstRunScreen::dotParent>("dotParent")
        .Field<&FirstRunScreen::finishGroup>("finishGroup")
        .Field<&FirstRunScreen::previousButton>("previousButton")
        .Field<&FirstRunScreen::nextButton>("nextButton")
        .Field<&FirstRunScreen::closeGroup>("closeGroup")
        .Field<&FirstRunScreen::currentPageObject>("currentPageObject", scripthost::kFieldPrivate)
        .Field<&FirstRunScreen::dots>("dots", scripthost::kFieldPrivate)
        .Field<&FirstRunScreen::dotMargin>("dotMargin")
        .Field<&FirstRunScreen::dotSpacing>("dotSpacing")
        .Field<&FirstRunScreen::pageIndex>("pageIndex", scripthost::kFieldPrivate)
        .Method<&FirstRunScreen::HasBeenSeen>("HasBeenSeen")
        .Method<&FirstRunScreen::GetPageIndex>("GetPageIndex")
        .Method<&FirstRunScreen::ShowPage>("ShowPage")
        .Method<&FirstRunScreen::PreviousPage>("PreviousPage")
        .Method<&FirstRunScreen::NextPage>("NextPage")
        .Method<&FirstRunScreen::Finish>("Finish")
        .Method<&FirstRunScreen::OnBackKey>("OnBackKey")
        .Method<&FirstRunScreen::OnHide>("OnHide")
        .Method<&FirstRunScreen::OnShow>("OnShow");
}

void DeclareFirstRunScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    // The dot's class is needed by MakeDots, both for the type of its array and for the exact
    // check on each copy.
    m.Class<PageDot>();
    m.Class<FirstRunScreen>();
}
