#pragma once
// Level render settings: the scene's ambient light and its skybox, a six-sided sky of generated faces (a
// gradient from the snow below the horizon to the zenith on the four sides, the zenith colour above and the
// snow below) drawn with the built-in "RenderFX/Skybox" shader. The faces and the material go into the level's
// shared assets; the level's RenderSettings (made with its defaults by the level managers' step) takes the
// ambient colour and the material.

#include "Runtime/Core/Math/Color.h"

class ContentFile;
class ContentSession;

// The ambient light of level 0 (sRGB): a cool grey, the snow's light under an open sky.
ColorRGBAf GetLevel0AmbientLight();

// Gives the level's RenderSettings the ambient light and the sky; the skybox shader is looked up by name in
// the default resources. False when an object cannot be made or the shader or the settings are missing.
bool AddLevelRenderSettings(ContentSession& session, ContentFile& level, ContentFile& shared,
                            const ContentFile& defaultResources);
