#pragma once
// The FreeType back end of dynamic fonts: the one library (created over the engine allocator under the font
// label), the search for a face holding a character in a family and style, and the class callbacks of Font.
// Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Text/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>

class Font;

// Font's class initialisation: the system font lists, then the library ("Could not initialize FreeType" on
// failure).
void InitializeDynamicFonts();
// Font's class clean-up: the shared conversion bitmap, the library, the system font map and lists.
void CleanupDynamicFonts();

// The library, or null before InitializeDynamicFonts (or when it failed).
FT_Library GetFreeTypeLibrary();

// FreeType's memory callbacks: 16-byte aligned, under the font label.
void* FreeTypeAlloc(FT_Memory memory, long size);
void FreeTypeFree(FT_Memory memory, void* block);
void* FreeTypeRealloc(FT_Memory memory, long currentSize, long newSize, void* block);

// Creates a library over a heap copy of the memory record: 0 or a FreeType error.
int InitFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& memory);
void DoneFreeTypeLibrary(FT_Library library);

// Engine style bits (1 bold, 2 italic) from FreeType's style flags (1 italic, 2 bold).
int EngineStyleFromFreeType(long freeTypeStyleFlags);

FT_Face FindFontFace(FaceMap& faces, const FaceKey& key, const core::vector<PPtr<Font>>& fallbacks);
FT_Face FindFontFaceWithChar(FaceMap& faces, const FaceKey& key, const core::vector<PPtr<Font>>& fallbacks,
                             unsigned code);
FT_Face FindFontFaceForChar(FaceMap& faces, const core::vector<core::string>& names,
                            const core::vector<PPtr<Font>>& fallbacks, int style, unsigned code);

// FreeType load flags for a font rendering mode (0 and 3 unhinted, 1 default, 2 monochrome).
FT_Int32 GetLoadFlagsForRenderingMode(int mode);
inline bool IsRenderableCharacter(unsigned code)
{
    return code >= 32;
}

// Closes every face of a map.
void CloseFaces(FaceMap& faces);
