#pragma once
// The widget toolkit's shaders, written in the shader language by the builder itself: the unlit, blended,
// vertex-coloured texture shader, its premultiplied form, the text shader and its older name, each textured
// shader with a hard and a soft clip variant (the base name and the clip suffix). Clip variants map the
// panel-space position by the main texture's scale and offset onto −1..1 inside the clip rectangle: the
// hard one drops fragments outside, the soft one multiplies alpha by (1 − |p|) × sharpness per axis,
// clamped to 0..1, taking the smaller of the two. They go into "zorva default resources" after the
// built-in shaders, and "mainData"'s script mapper maps each under its name for Shader.Find.

class ContentFile;
class ContentSession;

// The shader names, in the order they are written.
int GetToolkitShaderCount();
const char* GetToolkitShaderName(int index);

// False when an object cannot be made or a generated source does not parse.
bool AddToolkitShaders(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData);
