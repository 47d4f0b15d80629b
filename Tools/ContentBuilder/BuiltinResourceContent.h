#pragma once
// The built-in resource files. "zorva default resources" holds the objects behind the identifiers of the
// engine's built-in resource table, for every class the engine builds so far: the textures (generated here,
// small and flat-shaded) and the script assets of the engine module. "Resources/zorva_builtin_extra" holds
// nothing yet.
//
// Left for their classes: the shaders (Shader), the materials, the meshes, the GUI skin (a script component),
// and the three "Arial.ttf" entries (the font, its material and its texture, which the font makes from the
// font file). The font file itself, Liberation Sans stored as "Arial.ttf", is located at build time
// (LocateBuiltinFontFile) so a missing package fails the build now rather than when the font lands.

class ContentFile;
class ContentSession;

// The path names the persistent manager knows the two files by.
constexpr const char* kDefaultResourcesPathName = "Library/zorva default resources";
constexpr const char* kDefaultResourcesFileName = "zorva default resources";
constexpr const char* kBuiltinExtraPathName = "Resources/zorva_builtin_extra";

// Fills the default resource file at the built-in table's identifiers. False when an object cannot be made.
bool AddDefaultResources(ContentSession& session, ContentFile& file);
