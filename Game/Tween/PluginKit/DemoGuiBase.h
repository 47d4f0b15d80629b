#pragma once
// DemoGuiBase: the base behaviour of the native plugins' demonstration screens. In their GUI callback the
// subclasses lay out a column of large buttons down the left half of the screen and one down the right
// half, and buttons pinned to the bottom edge, all sized from the screen:
//
//   BeginColumn(); ...column buttons, ToggleButton...; EndColumn(true); ...right column...; EndColumn();
//   then any BottomLeftButton / BottomCenterButton / BottomRightButton.
//
// The base also keeps an on-screen log console: every engine log message is appended to a text buffer
// (the newest 64 KB of whole lines), and a double click anywhere toggles a full-screen window showing it,
// with a button that empties it. While the console shows, both columns go to empty areas at the top left.
//
// GUI rectangles are (x, y, width, height) in screen pixels, origin top left, y downwards. Every call runs
// inside a GUI pass (the screen's OnGUI).

#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class DemoGuiBase : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoGuiBase, ZorvaEngine::MonoBehaviour, "", "DemoGuiBase")
  public:
    // The kit's texts.
    static constexpr const char* kPlatformMarker = "and"; // in the lower-case platform name: large layout
    static constexpr const char* kConsoleTitle = "Log console (double click to close)";
    static constexpr const char* kClearText = "Clear console";
    static constexpr const char* kLogLineFormat = "{0}\n";
    // The console keeps the newest this many bytes of its text, dropping whole lines from the front.
    static constexpr size_t kConsoleCapacityBytes = 64 * 1024;
    static constexpr int32_t kConsoleWindowId = 1;

    // --- From the subclasses' GUI callback ------------------------------------------------------------------
    // The large platform, or a screen width or height of at least 960.
    bool IsLargeScreen();
    void BeginColumn();
    void BeginRightColumn();
    // Closes the column, draws the console window while it shows, then opens the right column when asked.
    void EndColumn(bool startRightColumn = false);
    // Fixed buttons of `width` and the column button height, 10 pixels above the bottom edge; true when
    // clicked in this pass.
    bool BottomRightButton(const std::string& text, float width);
    bool BottomLeftButton(const std::string& text, float width);
    bool BottomCenterButton(const std::string& text, float width);
    // A two-state column button keyed by firstText, starting on: shows firstText (bold, red) while on and
    // secondText (bold italic, yellow) while off; a click flips it when the texts differ. The state after
    // this pass.
    bool ToggleButton(const std::string& firstText, const std::string& secondText);
    // The toggle's state, created as on for an unknown text.
    bool ToggleState(const std::string& firstText);

    // --- From the engine ------------------------------------------------------------------------------------
    // Installs the log handler once, then watches for double clicks of the primary button.
    void Update();
    // The click step of Update at game time `now` (seconds, single precision): a click less than
    // doubleClickInterval after the reference click toggles the console, any other becomes the reference.
    void OnPrimaryClick(float now);
    // Teardown: removes the engine's script log handler.
    void OnDestroy();
    void HandleLog(scripthost::ManagedString* message, scripthost::ManagedString* stackTrace, int32_t type);
    void DrawConsoleWindow(int32_t windowId);

    // --- State ----------------------------------------------------------------------------------------------
    const std::string& GetLogText() const { return logText; }
    bool IsConsoleVisible() const { return consoleVisible; }
    float GetColumnWidth() const { return columnWidth; }
    float GetButtonHeight() const { return buttonHeight; }
    float GetLastClickTime() const { return lastClickTime; }
    bool IsLargePlatform() const { return largePlatform; }

    // The name of a runtime platform number as the engine's enumeration names it (the number as text for
    // values it has no name for).
    static std::string PlatformName(int32_t platform);

    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoGuiBase>& c);

  private:
    void AppendLog(const std::string& line);

    std::map<std::string, bool> toggleStates;
    std::string logText;
    float columnWidth = 0.0f;
    float buttonHeight = 0.0f;
    bool logHandlerRegistered = false;
    ZorvaEngine::Vector2 consoleScroll;
    bool consoleVisible = false;
    float doubleClickInterval = 0.15f;
    float lastClickTime = 0.0f;
    bool largePlatform = false;
};
