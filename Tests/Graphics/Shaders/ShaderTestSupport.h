#pragma once
// Shared pieces of the shader property tests: a texture with settable size, dimension and UV scale, and a
// capture of the error reports made while it is alive.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Shaders/TexEnvTexture.h"

#include <string>
#include <vector>

namespace ShaderTests
{
class FakeTexture : public Lumaquill::TexEnvTexture
{
  public:
    FakeTexture(TextureID id, int dimension, int width, int height)
        : m_ID(id), m_Dimension(dimension), m_Width(width), m_Height(height)
    {
    }

    TextureID GetTextureID() const override { return m_ID; }
    TextureDimension GetDimension() const override { return static_cast<TextureDimension>(m_Dimension); }
    float GetUVScaleX() const override { return m_UVScale[0]; }
    float GetUVScaleY() const override { return m_UVScale[1]; }
    uint32_t GetBindingData() const override { return m_BindingData; }
    float GetTexelSizeX() const override { return 1.0f / static_cast<float>(m_Width); }
    float GetTexelSizeY() const override { return 1.0f / static_cast<float>(m_Height); }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }

    void SetUVScale(float x, float y)
    {
        m_UVScale[0] = x;
        m_UVScale[1] = y;
        NotifyTexEnvUsersUVScale(x, y);
    }
    void SetBindingData(uint32_t data)
    {
        m_BindingData = data;
        NotifyTexEnvUsersTextureData(data);
    }
    // Sets the UV scale without telling the users (as a texture does before anything shows it).
    void PresetUVScale(float x, float y)
    {
        m_UVScale[0] = x;
        m_UVScale[1] = y;
    }

  private:
    TextureID m_ID;
    int m_Dimension;
    int m_Width;
    int m_Height;
    float m_UVScale[2] = {1.0f, 1.0f};
    uint32_t m_BindingData = 0;
};

class ReportCapture
{
  public:
    ReportCapture()
    {
        Messages().clear();
        SetLogCallback(&ReportCapture::OnLog, false);
    }
    ~ReportCapture() { SetLogCallback(nullptr, false); }
    const std::vector<std::string>& Get() const { return Messages(); }

  private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void OnLog(const char* message, const char*, LogType type)
    {
        if (type == kLogTypeError)
            Messages().push_back(message);
    }
};
} // namespace ShaderTests
