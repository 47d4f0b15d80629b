#pragma once
// NativeGUIContent: what a control shows (text, tooltip, image) as the style code reads it. Every internal
// call that draws or measures a script GUIContent converts it into the one shared instance first; its text and
// tooltip then borrow the script strings, so a content must be used before the next conversion replaces it.
// Main thread only.

#include "Runtime/Core/Utilities/UTF16String.h"

#include <cstdint>

class Texture;

struct NativeGUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int32_t image = 0; // instance ID of a Texture, 0 none

    // Empty text and tooltip, no image.
    void Clear();
    // The image when it resolves to a texture.
    Texture* GetImage() const;
};

// The shared instance (made empty with the process, its strings released at exit).
NativeGUIContent& GetSharedNativeGUIContent();

// The warning of a null script content; the content is then empty.
void ReportNullGUIContent();
