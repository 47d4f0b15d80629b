#pragma once
// The built-in resource files. "zorva default resources" holds the objects behind the identifiers of the
// engine's built-in resource table, for every class the engine builds so far: the textures (generated here,
// small and flat-shaded), the script assets of the engine module, the "Arial.ttf" font (a dynamic font
// named "Arial" holding the Liberation Sans file that LocateBuiltinFontFile finds) with its font texture and
// its fallback font (DejaVu Sans from Debian's fonts-dejavu-core, for the glyphs Liberation Sans lacks, such
// as the Arabic letters), and the meshes made in code (MeshContent.h).
// "Resources/zorva_builtin_extra" holds nothing yet.
//
// The shaders are ShaderContent.h's. Left for their classes: the materials (the font's material among them),
// the other built-in meshes and the GUI skin (a script component).

class ContentFile;
class ContentSession;

// The fallback font's file.
constexpr const char* kBuiltinFallbackFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The path names the persistent manager knows the two files by.
constexpr const char* kDefaultResourcesPathName = "Library/zorva default resources";
constexpr const char* kDefaultResourcesFileName = "zorva default resources";
constexpr const char* kBuiltinExtraPathName = "Resources/zorva_builtin_extra";

// Fills the default resource file at the built-in table's identifiers. False when an object cannot be made.
bool AddDefaultResources(ContentSession& session, ContentFile& file);
