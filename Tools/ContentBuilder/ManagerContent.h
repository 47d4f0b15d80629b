#pragma once
// The game managers of the build. Each manager slot's class that the engine builds (its own or a named
// stand-in) is made with its defaults, given the game's settings where the game has its own, and added to
// the file: the global managers (slots 0-16) to "mainData", the level managers (slots 17-21) to every level.
// A slot whose class is not built is left out; the player makes that manager from code when it starts.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class ContentFile;
class ContentSession;

struct ManagerContentSettings
{
    // Every level's path in level order, as the build settings store them.
    core::vector<core::string> levelPaths;
    // The script modules in the runtime manager's order (index 0 the engine's, 1 reserved, then the game's).
    core::vector<core::string> assemblyNames;
    // The engine release the data is built for (the build settings' version text).
    core::string engineVersion;
    // The OpenGL ES the player asks for (the player settings' targetGlesGraphics): 3 takes ES 3.0 where the
    // context allows it (the shell falls back to 2.0 elsewhere), 1 keeps to ES 2.0.
    int32_t targetGlesGraphics = 3;
};

// Adds the global managers in slot order.
void AddGlobalManagers(ContentSession& session, const ManagerContentSettings& settings, ContentFile& file);
// Adds one level's managers in slot order.
void AddLevelManagers(ContentSession& session, ContentFile& file);
