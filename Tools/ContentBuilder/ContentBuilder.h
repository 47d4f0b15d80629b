#pragma once
// The content builder: writes the game's Data folder from scenes, managers and resources described in the
// builder's own code, through the engine's serialized-file writer and each class's transfer, so the player
// reads exactly what the engine writes. It grows with every subsystem: a class that lands gets its objects
// described here.
//
// The Data folder it writes:
//   "mainData"                 the global managers (manager slots 0-16 whose classes exist), then level 0:
//                              its level managers (slots 17-21 whose classes exist) and its game objects
//   "level0"                   level 1's level managers and game objects (level i > 0 is in "level<i-1>")
//   "sharedassets0.assets",    each level's shared assets; path ID 1 is the level's PreloadData
//   "sharedassets1.assets"
//   "zorva default resources"  the built-in resources at the identifiers of the built-in table whose classes
//                              exist ("Library/zorva default resources" to the persistent manager)
//   "Resources/zorva_builtin_extra"
//   "Managed/<module>"         one manifest per compiled script module (the core library excepted)
//
// "mainData" is written last, and an old one is removed first, so a folder holding "mainData" is complete.
//
// The engine state it needs: the runtime started (StartRuntime). The class registry may be empty (the
// builder then registers the engine's classes itself and empties the registry again at the end) or filled
// by an engine start. Main thread only. Destroying the runtime manager it writes clears the log callback
// (SetLogCallback), so a caller that listens to reports installs its callback after building.

#include "Runtime/Core/Containers/CoreString.h"

#include <vector>

struct InterfaceLevelDescription;

// Creates the folder (and its parents) when missing and writes every file into it. False with the reason in
// error when the folder cannot be made or written, the font file cannot be found, or a file fails to write.
bool BuildDataFolder(const char* dataFolder, core::string* error);
// The same with further levels after the build's own (level kContentLevelCount first), each an interface
// hierarchy described with the builder's helper (InterfaceContent.h) and listed in the build settings.
bool BuildDataFolder(const char* dataFolder, core::string* error,
                     const std::vector<InterfaceLevelDescription>& extraLevels);

// Makes the folder and its "Managed" and "Resources" sub-folders, checks that they can be written and removes
// an old "mainData" (from here on the folder counts as incomplete until the new one is written). False with
// the reason in error.
bool PrepareDataFolder(const core::string& folder, core::string* error);

// The number of levels the build holds (level 0 in "mainData", then "level0", ...).
constexpr int kContentLevelCount = 2;

// Where the font stored as "Arial.ttf" comes from: $ZORVA_FONT_FILE when set, else Liberation Sans Regular
// from Debian's fonts-liberation2. Empty when no readable TrueType file is found.
core::string LocateBuiltinFontFile();
