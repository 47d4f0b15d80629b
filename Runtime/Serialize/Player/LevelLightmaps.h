#pragma once
// The level loader's view of the lightmaps (ILevelLightmaps of LevelIntegration.h) over the real classes: the
// scene's LightmapSettings, the renderers' lightmap indices and the built-in "Terrain" script. The player's
// start installs it, so a level loaded on top of another brings its lightmaps along.

class ILevelLightmaps;

ILevelLightmaps& GetEngineLevelLightmaps();
