#pragma once
// The built-in materials: the default font's material ("Arial.ttf" in the built-in table, path ID 10100) over
// the text shader, showing the font texture. The sprites' default material ("Sprites-Default.mat", 10754)
// joins once its shader is among the built-in shaders.

struct ColorRGBAf;
class ContentFile;
class ContentSession;
class Font;
class Material;
class Shader;
class Texture2D;

// After the built-in font and shaders: false when one of them is missing or the material cannot be made.
bool AddBuiltinMaterials(ContentSession& session, ContentFile& defaultResources);
// The built-in font and its material once AddBuiltinMaterials has run; nullptr before.
Font* FindBuiltinFont(const ContentFile& defaultResources);
Material* FindBuiltinFontMaterial(const ContentFile& defaultResources);

// A new material over the shader with the colour as "_Color" and the texture (when given) as "_MainTex",
// written as saved properties (the builder parses no shader). In no file yet; nullptr when it cannot be made.
Material* NewColourMaterial(ContentSession& session, const char* name, Shader& shader, const ColorRGBAf& colour,
                            Texture2D* texture);
