#pragma once
// The operations on a rendering surface: contexts, capability flags, the GL error check, and creating,
// destroying and preparing for present each part of a ZorvaRenderingSurface. The display connection decides
// when each runs (DisplayConnection::RecreateSurface, Present).
//
// Every GL call is followed by CheckGLError. Every create and destroy operation except
// CreateEngineRenderBuffers runs with the surface's context current and puts the previous context back.
// Build order: system surface, target and multisample surface, depth buffer, engine surfaces; a rebuild of
// any part re-creates the engine surfaces so that they point at the new GL names.

#include "Classes/Zorva/GLES/ZorvaRenderingSurface.h"

class GLESContext;
class GLLayer;

// A new context. With shareWith: one of its API level in its share group. Without: level 3 is tried first
// (only from OS 7.0 on), then level 2, each only when the API policy allows it; the first context made is
// answered, null when none could be.
GLESContext* CreateGLESContext(GLESContext* shareWith);

// Level 3 sets all three capability flags; level 2 asks for "GL_EXT_discard_framebuffer",
// "GL_APPLE_framebuffer_multisample" and "GL_OES_packed_depth_stencil".
void CheckGLESExtensions(int apiLevel);

// After a GL call: prints "OpenGLES error 0x%04X in %s:%i\n" when the GL has an error, and goes on.
void CheckGLError(const char* file, int line);

// Storage of the bound renderbuffer from the layer, or taken away again.
void AllocateLayerStorage(GLESContext* context, GLLayer* layer);
void ReleaseLayerStorage(GLESContext* context, GLLayer* layer);

void CreateSystemRenderingSurface(ZorvaRenderingSurface* surface);
void DestroySystemRenderingSurface(ZorvaRenderingSurface* surface);
void CreateRenderingSurface(ZorvaRenderingSurface* surface);
void DestroyRenderingSurface(ZorvaRenderingSurface* surface);
void CreateSharedDepthbuffer(ZorvaRenderingSurface* surface);
void DestroySharedDepthbuffer(ZorvaRenderingSurface* surface);
void CreateEngineRenderBuffers(ZorvaRenderingSurface* surface);
void DestroyEngineRenderBuffers(ZorvaRenderingSurface* surface);

// Resolve, screenshot, blit and discard before the display presents systemColorRB. Stops the program when
// an off-screen target exists without the system's engine surfaces.
void PreparePresentRenderingSurface(ZorvaRenderingSurface* surface, GLESContext* mainContext);

// The surface's engine colour and depth buffers become the device's back buffer.
void SetEngineBackBuffer(ZorvaRenderingSurface* surface);

// Everything of the surface in teardown order (system, target, depth, engine surfaces); the context stays.
void DestroyWholeRenderingSurface(ZorvaRenderingSurface* surface);
