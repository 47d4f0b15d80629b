#pragma once
// The operating system's font files: the folders scanned, the built-in table describing known files, the
// fallback families tried last, and the map from (family, style) to (file, face index).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/SystemFontTable.h"

#include <map>

struct SystemFontLocation
{
    core::string path;
    int faceIndex = 0;
};
using SystemFontMap = std::map<FaceKey, SystemFontLocation>;

// The operating system's font folder.
constexpr const char* kSystemFontFolder = "/System/Library/Fonts/Cache";

void CreateSystemFontLists();
void DestroySystemFontLists();

// Null between the lists' destruction and creation.
core::vector<core::string>* GetSystemFontFolders();
SystemFontTable* GetSystemFontTable();
const core::vector<core::string>& GetFallbackFontNames();

// The folder the scan uses (kSystemFontFolder unless a test points it elsewhere).
void SetSystemFontFolderOverride(const core::string& folder);
void ClearSystemFontFolderOverride();

void ListSystemFontFiles(core::vector<core::string>& paths);
bool LookupSystemFontTable(const core::string& fileName, core::string& family, core::string& styleName,
                           long& styleFlags, long& faceFlags, int faceIndex, int& faceCount, bool& found);
bool GetFontFamilyInfo(const core::string& path, core::string& family, core::string& styleName, long& styleFlags,
                       long& faceFlags, int faceIndex, int& faceCount);
void BuildSystemFontMap();

// The map, built on first call.
const SystemFontMap& GetSystemFontMap();
void DestroySystemFontMap();

// Counts FreeType face opens of the family lookup (tests check that a file is opened once per face).
int GetSystemFontFaceOpenCount();
