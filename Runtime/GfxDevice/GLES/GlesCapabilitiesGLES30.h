#pragma once
// How the OpenGL ES 3.0 path fills GfxCapabilities before its device exists: the 3.0 completion of the shared
// set-up (core entry points, multisampling, GPU identification, program-binary cache, uniform buffers), then
// the limits, the fixed answers of a 3.0 context, texture-format support from the extensions and the
// render-texture formats. Unlike the 2.0 path nothing is probed: what OpenGL ES 3.0 guarantees is set, and the
// float colour formats follow "GL_EXT_color_buffer_float".

struct GfxCapabilities;

void InitGLES30Capabilities(GfxCapabilities& caps);
