#pragma once
// TexEnv: the binding of one texture property: what it shows (texture ID and object, dimension), its
// placement (scale and offset or a texture matrix, texgen mode), the "_ST" companion it keeps in step and
// the default texture that stands in when nothing is bound. Property sheets own one per texture property.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/Graphics/Shaders/TexEnvTexture.h"

#include <cstdint>

namespace Lumaquill
{
class PropertySheet;
struct ParserTexture;

class TexEnv
{
  public:
    TexEnv() = default;
    ~TexEnv() { Destroy(); }
    TexEnv(const TexEnv&) = delete;
    TexEnv& operator=(const TexEnv&) = delete;

    void InitFromParser(const ParserTexture& parsed);
    // Every field except the owner and the "_ST" address; registered with the same texture object.
    void CopyFrom(const TexEnv& other);
    // Leaves the texture's user list.
    void Destroy();

    void SetTexture(TextureID id, int boundDimension, TexEnvTexture* texture, float* stAddress);
    // Binds the texture (or nothing); its texel size goes to outTexelSize when given and into the device's
    // built-in vector slot when builtinVectorSlot is not -1.
    void SetFromTexture(TexEnvTexture* texture, float* outTexelSize, int builtinVectorSlot);
    void SetTextureID(TextureID id, float uvScaleX, float uvScaleY);
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetScaleOffsetComponent(int component, float value);
    void SetMatrix(const float matrix[16]);
    void SetTexGenMode(int mode) { m_TexGenMode = mode; }
    // A bias of the environment's own that the binding record carries instead of the texture's (whatever
    // texture is bound later); a light shape's cookie, say, is sampled at its sharpest level.
    void SetMipBias(float bias)
    {
        m_MipBias = bias;
        m_HasMipBias = 1;
    }
    bool HasMipBias() const { return m_HasMipBias != 0; }
    float GetMipBias() const { return m_MipBias; }

    // Called by the texture for every environment in its user list.
    void SetUVScale(float x, float y);
    void SetTextureData(uint32_t data);

    void PrepareForDevice(int32_t unit, int32_t matrixOverride, const PropertySheet* sheet, TexEnvBinding& out);

    int32_t GetBoundDimension() const { return m_BoundDimension; }
    int32_t GetDeclaredDimension() const { return m_DeclaredDimension; }
    void SetDeclaredDimension(int32_t d) { m_DeclaredDimension = d; }
    void SetBoundDimension(int32_t d) { m_BoundDimension = d; }
    TextureID GetTextureID() const { return m_TextureID; }
    TextureID GetTextureIDInUse() const { return m_TextureIDInUse; }
    TexEnvTexture* GetTextureObject() const { return m_Texture; }
    PropertySheet* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheet* owner) { m_Owner = owner; }
    float* GetSTAddress() const { return m_ST; }
    void SetSTAddress(float* st) { m_ST = st; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    uint32_t GetBindingData() const { return m_BindingData; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    int32_t GetMatrixProperty() const { return m_MatrixProperty; }
    float GetScaleX() const { return m_Scale[0]; }
    float GetScaleY() const { return m_Scale[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    bool IsIdentity() const { return m_Identity != 0; }
    int32_t GetTexGenMode() const { return m_TexGenMode; }
    int32_t GetDefaultTextureName() const { return m_DefaultTextureName; }
    void SetDefaultTextureName(int32_t name) { m_DefaultTextureName = name; }
    int32_t GetUserListPosition() const { return m_UserListLink; }

  private:
    friend class TexEnvTexture;
    void WriteST();
    void NotifyOwnerChanged();
    void Unregister();

    int32_t m_BoundDimension = kTexDimAny;
    int32_t m_DeclaredDimension = kTexDimAny;
    TextureID m_TextureID = 0;
    TextureID m_TextureIDInUse = 0;
    TexEnvTexture* m_Texture = nullptr;
    int32_t m_UserListLink = -1;
    PropertySheet* m_Owner = nullptr;
    float* m_ST = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    uint32_t m_BindingData = 0;
    Matrix4x4f m_Matrix;
    int32_t m_MatrixProperty = -1;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    uint8_t m_Identity = 1;
    int32_t m_TexGenMode = 0;
    int32_t m_DefaultTextureName = -1;
    float m_MipBias = 0.0f;
    uint8_t m_HasMipBias = 0;
};
} // namespace Lumaquill
