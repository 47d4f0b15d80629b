#pragma once
// The material tests' scene: the runtime-shader fixture (recording device, shader language, shader assets,
// material and texture classes, the script mapper), gamma colour space before and after each test.

#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Graphics/Lumaquill/Runtime/RuntimeShaderTestSupport.h"

namespace MaterialTests
{
// A colour, a float, a texture and a keyword-free single pass.
inline const char* const kTintedShader =
    "Shader \"Tinted\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) _Shininess (\"s\", Float) = 0.5 "
    "_MainTex (\"t\", 2D) = \"white\" {} } SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = "
    "\"Opaque\" } Pass { } } }";

class MaterialTest : public RuntimeShaderTests::RuntimeShaderTest
{
  protected:
    void SetUp() override
    {
        RuntimeShaderTest::SetUp();
        SetActiveColorSpace(0);
    }
    void TearDown() override
    {
        SetActiveColorSpace(0);
        RuntimeShaderTest::TearDown();
    }
    Material* MakeTinted() { return Material::CreateWithShader(assets.MakeShader(kTintedShader), 0); }
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0);
        return texture;
    }
    static Lumaquill::FastPropertyName Name(const char* text) { return Lumaquill::FastPropertyName::Make(text); }
};
} // namespace MaterialTests
