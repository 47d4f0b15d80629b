#pragma once
// The built-in materials: the default font's material ("Arial.ttf" in the built-in table, path ID 10100) over
// the text shader, showing the font texture. The sprites' default material ("Sprites-Default.mat", 10754)
// joins once its shader is among the built-in shaders.

class ContentFile;
class ContentSession;

// After the built-in font and shaders: false when one of them is missing or the material cannot be made.
bool AddBuiltinMaterials(ContentSession& session, ContentFile& defaultResources);
