#pragma once
// FirstRunScreen: the short tutorial the front end shows instead of the main menu the first time the game
// starts: pages leafed through with a previous and a next control, a row of dots marking the current page,
// and on the last page a finish control that starts the first run at once. The menu manager pushes it one
// frame after start while the completion flag (a player preference, 1 once finished) is not set.
//
// Shown again after it was completed, it offers a close control instead of the finish control and the back
// key goes back as on any screen; on a first run the back key opens the quit prompt. The dots are made at the
// first show and kept; every show starts again at page 0 with the finish control hidden.
//
// A tutorial whose scene gives no pages, or a page or dot prefab that does not clone into what the screen
// places, shows nothing of it and logs one error for the screen instead of failing on every show.

#include "Game/UI/Screens/MenuScreen.h"

#include <cstdint>

namespace Toolkit
{
class UIWidget;
}

// One dot of the row: its selected look or its normal look is active.
class PageDot : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PageDot, ZorvaEngine::MonoBehaviour, "", "PageDot")
  public:
    ZorvaEngine::Component* selectedLook = nullptr;
    ZorvaEngine::Component* normalLook = nullptr;

    void SetSelected(bool selected);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PageDot>& c);
};

class FirstRunScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(FirstRunScreen, MenuScreen, "", "FirstRunScreen")
  public:
    // The preference key of the completion flag.
    static const char* const seenKey;

    // ---- Serialized, in order (after the screen's) ----
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* pagePrefabs = nullptr;
    PageDot* dotPrefab = nullptr;
    // Drawn behind the dot row and sized to it.
    Toolkit::UIWidget* dotBackground = nullptr;
    ZorvaEngine::Transform* pageParent = nullptr;
    ZorvaEngine::Transform* dotParent = nullptr;
    TransitionGroup* finishGroup = nullptr;
    ZorvaEngine::MonoBehaviour* previousButton = nullptr;
    ZorvaEngine::MonoBehaviour* nextButton = nullptr;
    TransitionGroup* closeGroup = nullptr;
    ZorvaEngine::GameObject* currentPageObject = nullptr;
    scripthost::ArrayOf<PageDot*>* dots = nullptr;
    // Added on each side of the dot row, and between the centres of neighbouring dots (virtual pixels).
    float dotMargin = 55.0f;
    float dotSpacing = 100.0f;
    int32_t pageIndex = 0;

    // The completion flag is stored and exactly 1.
    static bool HasBeenSeen();
    int32_t GetPageIndex() const { return pageIndex; }
    int32_t GetPageCount() const;
    void ShowPage(int32_t index);
    // The controls' handlers.
    void PreviousPage();
    void NextPage();
    // Marks the tutorial completed and hands over to the first run: the in-run screen replaces the tutorial
    // (also under an overlay), the main menu slides in below it, and the run starts.
    void Finish();

    bool OnBackKey() override;
    void OnHide() override;
    void OnShow() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<FirstRunScreen>& c);

  private:
    void MakeDots();
    void LoadPage();
    // Logs the configuration error once for this screen.
    void ReportBadConfiguration(const char* what);
    bool reportedBadConfiguration = false;
};

void DeclareFirstRunScreenScriptClasses(scripthost::ModuleBuilder& m);
