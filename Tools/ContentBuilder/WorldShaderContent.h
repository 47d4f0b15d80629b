#pragma once
// The slope world's own shader, written in the shader language by the builder: "Tumblecrest/Unlit Tinted", the
// main texture times the main colour, unlit and opaque, both faces drawn. The world's generated meshes (the
// terrain's face and rim, the backdrop's quads) carry no normals, which a lit shader needs; this one reads
// positions and texture coordinates only. It goes into "zorva default resources" after the toolkit's shaders,
// and "mainData"'s script mapper maps it under its name for Shader.Find.

class ContentFile;
class ContentSession;
class Shader;

inline constexpr const char* kWorldShaderName = "Tumblecrest/Unlit Tinted";

// False when the object cannot be made or the source does not parse.
bool AddWorldShader(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData);
// The world shader in the file, or null.
Shader* FindWorldShader(const ContentFile& defaultResources);
