#pragma once
// The built-in shaders: a Shader object per source of Runtime/Graphics/BuiltinShaders (built into the
// builder), in "zorva default resources" at the built-in table's identifiers ("Normal-Diffuse.shader", which
// the table does not name, after them); "mainData"'s script mapper maps each under the name at the head of its
// source, and its graphics settings list the always-included ones ("Diffuse" and the GUI texture shader).

class ContentFile;
class ContentSession;

// False when a source does not name its shader or an object cannot be made.
bool AddBuiltinShaders(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData);

// The built-in shader sources as the builder carries them (before their OpenGL ES 3.0 twins are added), in
// placement order; null past the last.
const char* GetBuiltinShaderSourceText(int index);
