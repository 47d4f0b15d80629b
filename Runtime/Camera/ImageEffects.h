#pragma once
// Blits: a textured quad over the whole target drawn with a material. They serve the camera, the
// deferred-lighting loop and the player's lower-resolution blit. The blit material is made once from
// "Hidden/BlitCopy"; when that shader cannot be found nothing is drawn (never a null material).

class Material;
class RenderTexture;
class Texture;

// The process's blit material, or null when "Hidden/BlitCopy" cannot be found.
Material* GetBlitMaterial();
// Forgets the blit material (the next use makes it again).
void DestroyBlitMaterial();

// One immediate-mode quad at z = 0.1 over the unit square (v mirrored when flipped).
void DrawBlitQuad(bool flipped);

// Draws source into destination with the material: pass -1 draws every pass, 0..count-1 that pass, any other
// reports "Invalid pass number for Graphics.Blit". bindDestination makes the destination the target.
void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool bindDestination);
// BlitMaterial with the blit material, all passes, binding the destination.
void BlitCopy(Texture* source, RenderTexture* destination);
