#pragma once
// Neighbours of the font code that are not built yet; each keeps the call shape its owner will provide.

class Texture;

// The "_MainTex" texture of a material (the old-format font conversion asks it). There is no material class
// yet: null.
Texture* FontMaterialTextureStandIn(int materialInstanceID);
