#pragma once
// Neighbours of the font code that are not built yet; each keeps the call shape its owner will provide.

#include "Runtime/Text/SystemFonts.h"

class Texture;

// The system font table's builder: fills the table with the device's font files when it is empty. Until the
// builder lands the table stays empty (tests fill rows themselves).
void FillSystemFontTableStandIn(SystemFontTable& table);

// The "_MainTex" texture of a material (the old-format font conversion asks it). There is no material class
// yet: null.
Texture* FontMaterialTextureStandIn(int materialInstanceID);
