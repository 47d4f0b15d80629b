#include "Tools/ContentBuilder/WorldShaderContent.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
// The program pass first; a device that cannot run it keeps the fixed-function pass of the second subshader.
const char* const kSource = R"shader(// The slope world's unlit tinted shader (written by the content builder).
Shader "Tumblecrest/Unlit Tinted" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Cull Off
        Lighting Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
void main() {
  gl_FragColor = texture2D(_MainTex, uv) * _Color;
}
#endif
"
            }
        }
    }
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Cull Off
        Lighting Off
        SetTexture [_MainTex] {
            constantColor [_Color]
            Combine texture * constant
        }
    }
}
Fallback Off
}
)shader";

template <class T> T* FindManager(const ContentFile& file)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (T* manager = dynamic_cast<T*>(entry.object))
            return manager;
    return nullptr;
}
} // namespace

bool AddWorldShader(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData)
{
    const std::string text = kSource;
    Lumaquill::ShaderDiagnostics diagnostics;
    const std::unique_ptr<Lumaquill::ParserShader> tree =
        Lumaquill::ParseLumaquillText(text.c_str(), text.size(), Lumaquill::kShaderPlatformGLES20, &diagnostics);
    if (tree == nullptr || diagnostics.HasErrors())
        return false;
    Shader* shader = session.Create<Shader>();
    if (shader == nullptr)
        return false;
    shader->TextAsset::SetScriptText(core::string(text.c_str()), false);
    shader->SetName(kWorldShaderName);
    if (defaultResources.Add(*shader) == 0)
        return false;
    if (ScriptMapper* mapper = FindManager<ScriptMapper>(mainData))
        mapper->GetShaders().Add(PPtr<Shader>(shader), core::string(kWorldShaderName));
    return true;
}

Shader* FindWorldShader(const ContentFile& defaultResources)
{
    for (const ContentFile::Entry& entry : defaultResources.GetObjects())
        if (Shader* shader = dynamic_cast<Shader*>(entry.object))
            if (std::strcmp(shader->NamedObject::GetName(), kWorldShaderName) == 0)
                return shader;
    return nullptr;
}
