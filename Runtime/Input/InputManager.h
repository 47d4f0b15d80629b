#pragma once
// InputManager (global manager, slot 1): key state, mouse, joystick axes and the virtual input axes.
//
// Per frame, in the player loop's order: the shell's input step sets key states, the mouse and joystick
// values before the frame (ShellSetKeyState, ShellSetJoystickPosition, the touch emulation); ProcessInput
// runs early in the frame; scripts query keys and axes; InputEndFrame runs after rendering, so the "down"
// and "up" bits last exactly one frame. Main thread only.
//
// Key codes are those of KeyNames.h (1..569; 0 = no key, never down).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyNames.h"

#include <bitset>
#include <cstdint>

class InputManager : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Axes = core::vector<InputAxis, kMemInput>;
    using KeySet = std::bitset<kKeyCodeCount>;

    // A manager made from code holds the 15 default axes.
    explicit InputManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    // Empties the axes and the composition string, then appends the default axes.
    void Reset() override;
    // Loaded data starts from a clean state: ResetInputAxes.
    void CheckConsistency() override { ResetInputAxes(); }

    // Appends the 15 default axes ("Horizontal", "Vertical", "Fire1".."Fire3", "Jump" on keys; "Mouse X",
    // "Mouse Y", "Mouse ScrollWheel"; "Horizontal" and "Vertical" on the joystick; "Fire1".."Jump" on
    // joystick buttons 0..3).
    void ResetDefaultAxes();

    // The per-frame step, before the fixed loop: rebuilds joystick row 0 (the largest-magnitude value of each
    // column over rows 1..11) and updates every axis with the time manager's active delta time (0 without a
    // time manager).
    void ProcessInput();
    // The same step with an explicit frame delta in seconds.
    void ProcessInput(float deltaTime);
    // After rendering: clears the down and up sets, zeroes the mouse movement, empties the input string.
    void InputEndFrame();
    // Every axis value 0, all key sets cleared, every joystick axis 0, mouse movement 0 (the position stays).
    void ResetInputAxes();

    // --- Keys ----------------------------------------------------------------------------------------------
    // down: sets "down" when the key was not held; up: sets "up" when it was held; then held = down. Codes
    // outside 1..569 are ignored (0 is "no key" and must never read as held).
    void SetKeyState(int key, bool down);
    // Held or went down this frame: a press and release within one frame reads as held for that frame.
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;

    // --- Axes ----------------------------------------------------------------------------------------------
    // Among the axes named exactly so (byte-wise), the value with the largest magnitude (the first in list
    // order on a tie); 0 when no axis has the name.
    float GetAxis(const core::string& name) const;
    float GetAxis(const char* name) const;
    Axes& GetAxes() { return m_Axes; }
    const Axes& GetAxes() const { return m_Axes; }

    // --- Joysticks (12 rows x 20 columns; row 0 = any joystick) --------------------------------------------
    // 0 when row or column is out of range.
    float GetJoystickAxis(int row, int column) const;
    // Out-of-range rows or columns are ignored.
    void SetJoystickAxis(int row, int column, float value);

    // --- Mouse ---------------------------------------------------------------------------------------------
    // Movement this frame: x, y (pixels) and wheel; set by the touch emulation, zeroed at every end of frame.
    float GetMouseDelta(int component) const;
    void SetMouseDelta(float x, float y, float wheel);
    // Screen pixels, origin bottom left.
    float GetMousePositionX() const { return m_MousePosition[0]; }
    float GetMousePositionY() const { return m_MousePosition[1]; }
    void SetMousePosition(float x, float y);
    // Mouse buttons are the key codes 323 + button.
    bool GetMouseButton(int button) const { return IsMouseButton(button) && GetKey(kFirstMouseButtonKey + button); }
    bool GetMouseButtonDown(int button) const
    {
        return IsMouseButton(button) && GetKeyDown(kFirstMouseButtonKey + button);
    }
    bool GetMouseButtonUp(int button) const { return IsMouseButton(button) && GetKeyUp(kFirstMouseButtonKey + button); }

    // --- Text input and flags for the script interface -----------------------------------------------------
    // Text typed this frame; emptied at every end of frame.
    const core::string& GetInputString() const { return m_InputString; }
    void SetInputString(const core::string& text) { m_InputString = text; }
    const core::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const core::string& text) { m_CompositionString = text; }
    float GetCompositionCursorX() const { return m_CompositionCursorPos[0]; }
    float GetCompositionCursorY() const { return m_CompositionCursorPos[1]; }
    void SetCompositionCursorPos(float x, float y)
    {
        m_CompositionCursorPos[0] = x;
        m_CompositionCursorPos[1] = y;
    }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool active) { m_TextFieldInput = active; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    // Set by the script quit request, cleared by its cancel and by the quit sequence; the shell reads it
    // after each frame.
    bool ShouldQuit() const { return m_QuitRequested; }
    void SetShouldQuit(bool quit) { m_QuitRequested = quit; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<InputManager>(); }
    // Class hooks: build the key-name tables once per process, and free them.
    static void InitializeClass() { InitializeKeyNames(); }
    static void CleanupClass() { CleanupKeyNames(); }

  private:
    static bool IsKeyInRange(int key) { return key >= 0 && key <= kLastKeyCode; }
    static bool IsMouseButton(int button) { return button >= 0 && button < kMouseButtonCount; }

    Axes m_Axes;
    KeySet m_HeldKeys;
    KeySet m_KeysDown; // went down since the last end of frame
    KeySet m_KeysUp;   // went up since the last end of frame
    float m_MouseDelta[3] = {0.0f, 0.0f, 0.0f};
    float m_MousePosition[2] = {0.0f, 0.0f};
    float m_JoystickAxes[kJoystickCount][kJoystickAxisCount] = {};
    core::string m_InputString;
    core::string m_CompositionString;
    float m_CompositionCursorPos[2] = {0.0f, 0.0f};
    bool m_TextFieldInput = false;
    int32_t m_IMECompositionMode = 0;
    bool m_QuitRequested = false;
};

// The input manager in global manager slot 1 (null before the managers exist).
InputManager* GetInputManagerIfExists();
// The input manager in global manager slot 1; the engine loads it among the first managers at start-up.
InputManager& GetInputManager();
