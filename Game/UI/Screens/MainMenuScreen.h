#pragma once
// MainMenuScreen: the screen the front end returns to between runs. It keeps three pictures in step with the
// player's selections in the item store (the theme, the slope backdrop and the character), plays an intro
// group for two seconds the first time it shows (the camera takes the menu's framing only after it), opens
// its two sub-screens from two toggle buttons, asks the ads service for its content when it starts, hands
// the back key to the quit prompt and lets the version notice show once per content version.
//
// `openMode` records which sub-screen the toggles opened (0 none, 1 the first, 2 the second): a toggle opens
// its screen from mode 0 and closes it through the screen's back hook from its own mode; in the other's mode
// it only refreshes the pictures. Sub-screens that close themselves reset it through the singleton.

#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Widgets/WidgetPicture.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <string>

class Item;
namespace Toolkit
{
class UITextureWidget;
}

class MainMenuScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(MainMenuScreen, MenuScreen, "", "MainMenuScreen")
  public:
    // The intro group shows this long at the first show (seconds of game time).
    static constexpr float kIntroSeconds = 2.0f;

    static MainMenuScreen* Instance;
    // The live screen, or null.
    static MainMenuScreen* Live();

    // ---- Serialized, in order (after the screen's) ----
    TransitionGroup* introGroup = nullptr;
    MenuScreen* secondScreen = nullptr;
    MenuScreen* firstScreen = nullptr;
    Toolkit::UITextureWidget* slotPicture = nullptr;
    Toolkit::UITextureWidget* backdropPicture = nullptr;
    Toolkit::UITextureWidget* themePicture = nullptr;
    Item* lastSlotItem = nullptr;
    Item* lastThemeItem = nullptr;
    bool introShown = false;
    int32_t openMode = 0;
    // The game camera's menu framing (its offset from the focus), applied when the menu shows.
    ZorvaEngine::Vector3 cameraVector{0.0f, 0.0f, -10.0f};

    void Refresh();
    void RefreshTheme();
    void RefreshPictures();
    // The two toggle buttons' handlers.
    void ToggleFirst();
    void ToggleSecond();
    // Pushes (or with `replace`, replaces the top with) the screen; the mode is taken when that succeeds.
    void Open(MenuScreen* screen, int32_t mode, bool replace);
    // Waits until the menu manager is idle, then goes back to the screen (`backTo`) or pushes it, frame by
    // frame until that is accepted, and takes the mode.
    void OpenWhenIdle(MenuScreen* screen, int32_t mode, bool backTo);
    // The intro's end: the camera's framing, then the intro group hides.
    void EndIntro();

    void Start() override;
    void Awake() override;
    bool OnBackKey() override;
    void OnShow() override;
    void OnDestroy();

    static void DeclareScriptMembers(scripthost::ClassBuilder<MainMenuScreen>& c);

  private:
    void Toggle(MenuScreen* screen, int32_t mode);
    void ApplyCameraVector();
    // Shows the named picture on the widget unless it shows a texture of that name already.
    void SetPicture(Toolkit::UITextureWidget* widget, WidgetPicture& picture, const std::string& name);
    WidgetPicture slotTexture;
    WidgetPicture backdropTexture;
    WidgetPicture themeTexture;
};

void DeclareMainMenuScreenScriptClasses(scripthost::ModuleBuilder& m);
