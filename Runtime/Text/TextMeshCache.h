#pragma once
// The text mesh cache: generated text meshes kept by their settings. Only its clearing exists so far (a hook in
// FontHooks that the cache fills); a rebuilt font texture clears it, as the engine's clean-up paths will.

class TextMeshCache
{
  public:
    // Drops every cached text mesh (nothing while the cache has not installed its hook).
    static void Clear();
};
