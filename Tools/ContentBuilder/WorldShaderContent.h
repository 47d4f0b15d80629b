#pragma once
// The slope world's own shader, written in the shader language by the builder: "Tumblecrest/Unlit Tinted", the
// main texture times the main colour, unlit and opaque, both faces drawn. The world's generated meshes (the
// terrain's face and rim, the backdrop's quads) carry no normals, which a lit shader needs; this one reads
// positions and texture coordinates only. Its alpha-blended twin, "Tumblecrest/Unlit Tinted Transparent", draws
// the world's sprites with soft or shaped edges (clouds, trees, coins) after the opaque geometry, writing no
// depth. Both go into "zorva default resources" after the toolkit's shaders, the opaque one first, and
// "mainData"'s script mapper maps them under their names for Shader.Find.

class ContentFile;
class ContentSession;
class Shader;

inline constexpr const char* kWorldShaderName = "Tumblecrest/Unlit Tinted";
inline constexpr const char* kTransparentWorldShaderName = "Tumblecrest/Unlit Tinted Transparent";

// False when the object cannot be made or the source does not parse.
bool AddWorldShader(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData);
// The opaque world shader in the file, or null.
Shader* FindWorldShader(const ContentFile& defaultResources);
// The alpha-blended world shader in the file, or null.
Shader* FindTransparentWorldShader(const ContentFile& defaultResources);
