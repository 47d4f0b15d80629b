#pragma once
// Game controllers as the platform's controller framework offers them: a process-wide list of connected
// controllers, each with the standard gamepad profile (d-pad, A B X Y, two shoulders) and, on extended
// controllers, the extended profile (two thumbsticks and two triggers as well), and a pause button that
// calls the controller's pause handler. The SDL2 back end connects SDL's game controllers; the headless one
// connects scripted pads ("pad", "pad-button", "pad-axis", "pad-pause", "pad-remove" lines).
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell
{
enum class GamepadProfile : int
{
    kStandard = 0,
    kExtended = 1,
};

// Element values: sticks and the d-pad from -1 to 1 (y up), buttons pressed or not.
struct GamepadState
{
    float leftStickX = 0.0f;
    float leftStickY = 0.0f;
    float rightStickX = 0.0f;
    float rightStickY = 0.0f;
    bool dpadUp = false;
    bool dpadRight = false;
    bool dpadDown = false;
    bool dpadLeft = false;
    bool buttonA = false;
    bool buttonB = false;
    bool buttonX = false;
    bool buttonY = false;
    bool leftShoulder = false;
    bool rightShoulder = false;
    bool leftTrigger = false;
    bool rightTrigger = false;

    // The d-pad as two axes (right and up positive).
    float DpadX() const { return (dpadRight ? 1.0f : 0.0f) - (dpadLeft ? 1.0f : 0.0f); }
    float DpadY() const { return (dpadUp ? 1.0f : 0.0f) - (dpadDown ? 1.0f : 0.0f); }
};

class GameController
{
  public:
    using PauseHandler = std::function<void(GameController&)>;

    explicit GameController(GamepadProfile profile) : m_Profile(profile) {}

    bool HasExtendedGamepad() const { return m_Profile == GamepadProfile::kExtended; }
    // Every element; readers of the standard profile look only at its elements.
    const GamepadState& GetState() const { return m_State; }
    GamepadState& GetState() { return m_State; }

    bool HasPauseHandler() const { return static_cast<bool>(m_PauseHandler); }
    void SetPauseHandler(PauseHandler handler) { m_PauseHandler = std::move(handler); }
    // The pause button was pressed (back ends).
    void PressPause();

  private:
    GamepadProfile m_Profile;
    GamepadState m_State;
    PauseHandler m_PauseHandler;
};

// The framework's controller class, found by name once its bundle is loaded.
class GameControllerClass
{
  public:
    // Whether the class answers the `controllers` request (it does on this platform).
    bool RespondsToControllers() const { return true; }
    // The connected controllers, in connection order.
    std::vector<std::shared_ptr<GameController>> controllers() const;
};

// The framework bundle at the path ("/System/Library/Frameworks/GameController.framework" on this
// platform) loaded and asked for the class of that name ("GCController"); null for any other path or name.
const GameControllerClass* LookUpGameControllerClass(const char* frameworkPath, const char* className);

// Back ends connect and disconnect controllers.
void ConnectGameController(std::shared_ptr<GameController> controller);
void DisconnectGameController(const GameController* controller);
void DisconnectAllGameControllers();
} // namespace shell
