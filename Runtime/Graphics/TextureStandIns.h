#pragma once
// Neighbours the texture base calls that live in other parts of the engine and are not built yet: the
// player's active colour space, the property-sheet texture binding record and the procedural materials'
// reload. Each keeps the call shape its owner will provide.

// The player settings' colour space: 0 gamma, 1 linear. Starts at 0; start-up (and tests) set it.
int GetActiveColorSpace();
void SetActiveColorSpace(int colorSpace);

// Reloads the procedural materials (unload and/or upload their textures). Procedural materials are not
// registered in this player, so this does nothing.
void ReloadAllProceduralMaterials(bool unload, bool load);

class Texture;

// The part of a property sheet's texture record (TexEnv) that a texture talks to: the back link and the
// record's index in the texture's binding list, and the two values the texture hands over when they change.
class TextureBinding
{
  public:
    virtual ~TextureBinding() = default;
    // The sheet marks itself changed; the real record also stores the value.
    virtual void SetMipBias(float bias) { m_MipBias = bias; }
    // The real record rescales its tiling vector.
    virtual void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }

    Texture* m_Texture = nullptr;
    int m_TextureIndex = -1;
    float m_MipBias = 0.0f;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
};
