/*
 * Keeps one process-wide list of shared controllers, which back ends add to and remove from, and
 * hands out copies of it through a class object found by framework path and class name.
 */
#include "Platform/Shell/GameController.h"

#include <algorithm>
#include <cstring>

namespace shell
{
namespace
{
std::vector<std::shared_ptr<GameController>>& Connected()
{
    static std::vector<std::shared_ptr<GameController>> controllers;
    return controllers;
}
} // namespace

void GameController::PressPause()
{
    // Calling an empty std::function throws, so a press with no handler set is dropped.
    if (m_PauseHandler)
        m_PauseHandler(*this);
}

std::vector<std::shared_ptr<GameController>> GameControllerClass::controllers() const
{
    return Connected();
}

const GameControllerClass* LookUpGameControllerClass(const char* frameworkPath, const char* className)
{
    static const GameControllerClass s_Class;
    if (frameworkPath == nullptr || className == nullptr)
        return nullptr;
    if (std::strcmp(frameworkPath, "/System/Library/Frameworks/GameController.framework") != 0 ||
        std::strcmp(className, "GCController") != 0)
        return nullptr;
    return &s_Class;
}

void ConnectGameController(std::shared_ptr<GameController> controller)
{
    if (controller != nullptr)
        Connected().push_back(std::move(controller));
}

void DisconnectGameController(const GameController* controller)
{
    std::vector<std::shared_ptr<GameController>>& list = Connected();
    // Matches by address: an unknown pointer removes nothing, and a controller connected twice
    // loses both entries. Null matches nothing either, since ConnectGameController refuses null
    // entries.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [controller](const std::shared_ptr<GameController>& entry)
                              { return entry.get() == controller; }),
               list.end());
}

void DisconnectAllGameControllers()
{
    Connected().clear();
}
} // namespace shell
