#pragma once
// The built-in table of the operating system's font files: for each file (by its name without folder and
// extension) the faces it holds, with what FreeType reports for each, so that the font back end need not open
// the file. One set of rows per system version band; the fill loads the band of the running system once.

#include "Runtime/Core/Containers/CoreString.h"

#include <map>

// One face. The names are constant texts of the rows (never copied or freed by the table); the flags are
// FreeType's: style bit 0 italic, bit 1 bold; face bit 0 scalable, bit 3 SFNT, bit 6 kerning, ...
struct SystemFontFace
{
    const char* familyName;
    const char* styleName;
    int styleFlags;
    int faceFlags;
};

// File key (compared byte by byte) -> face index -> face.
using SystemFontTable = std::map<core::string, std::map<int, SystemFontFace>>;

// Fills an empty table with the rows of the band the OS-version flags select; nothing below system version
// 4.2. A table that already holds a file is left as it is.
void FillSystemFontTable(SystemFontTable& table);
