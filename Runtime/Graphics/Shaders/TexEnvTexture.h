#pragma once
// What texture environments need of a texture, as a small interface so that sheets can hold textures before
// the texture classes exist: its ID and dimension, UV scale, binding data word, texel size and data size, and
// its user list of environments. A texture pushes UV scale and binding data changes to every user.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureDimension.h"

#include <cstdint>

namespace Lumaquill
{
class TexEnv;

class TexEnvTexture
{
  public:
    virtual ~TexEnvTexture();

    virtual TextureID GetTextureID() const = 0;
    virtual TextureDimension GetDimension() const = 0;
    virtual float GetUVScaleX() const { return 1.0f; }
    virtual float GetUVScaleY() const { return 1.0f; }
    virtual uint32_t GetBindingData() const { return 0; }
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;

    // The user list: registering stores this texture and the list position in the environment; unregistering
    // moves the last user into the freed position (updating its stored position).
    void RegisterTexEnvUser(TexEnv& env);
    void UnregisterTexEnvUser(TexEnv& env, int position);
    int GetTexEnvUserCount() const { return static_cast<int>(m_TexEnvUsers.size()); }
    TexEnv* GetTexEnvUser(int position) const { return m_TexEnvUsers[static_cast<size_t>(position)]; }

  protected:
    // Every environment showing this texture forgets it (the texture gives its device resources up).
    void DetachTexEnvUsers();
    // For the texture to call when its UV scale or binding data change.
    void NotifyTexEnvUsersUVScale(float x, float y);
    void NotifyTexEnvUsersTextureData(uint32_t data);

  private:
    core::vector<TexEnv*, kMemShader> m_TexEnvUsers;
};

// The texture system's default texture per dimension (dimension 0 to 5 gives the texture ID to bind when a
// property shows nothing). Filled by the built-in textures once they exist; 0 until then.
TextureID GetDefaultTextureIDForDimension(int dimension);
void SetDefaultTextureIDForDimension(int dimension, TextureID id);

// The material side of a property sheet: texture environments set its properties-changed flag when their UV
// scale or binding data change. Stands in for the material until it exists.
class PropertySheetOwner
{
  public:
    virtual ~PropertySheetOwner() = default;
    virtual void SetPropertiesChanged() { m_PropertiesChanged = true; }
    bool GetPropertiesChanged() const { return m_PropertiesChanged; }
    void ClearPropertiesChanged() { m_PropertiesChanged = false; }

  private:
    bool m_PropertiesChanged = false;
};
} // namespace Lumaquill
