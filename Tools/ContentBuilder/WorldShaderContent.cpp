/*
 * Composes the source of two unlit shader variants and stores each as a shader object in the
 * default resources. The text is assembled from shared pieces and parsed as a trial; only then is
 * an object created, and its stored text also passes through AddGles3SubPrograms. Mapping the name
 * in the main data comes last, once the resource file has accepted the object. The finders search
 * the same file by exact name, so they depend on the add step having run.
 */
#include "Tools/ContentBuilder/WorldShaderContent.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Gles3ProgramContent.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
// The program pass first; a device that cannot run it keeps the fixed-function pass of the second subshader.
// The transparent variant blends by the texture's alpha over what is drawn, after the opaque geometry, and
// writes no depth.
std::string ShaderSource(const char* name, bool transparent)
{
    // Both subshaders carry these tags and the state below, so either one sorts and blends alike.
    const std::string tags = transparent ? "    Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" "
                                           "\"RenderType\" = \"Transparent\" }\n"
                                         : "    Tags { \"RenderType\" = \"Opaque\" }\n";
    const std::string state = transparent ? "        Cull Off\n        Lighting Off\n        ZWrite Off\n"
                                            "        Blend SrcAlpha OneMinusSrcAlpha\n"
                                          : "        Cull Off\n        Lighting Off\n";
    std::string text;
    text += std::string("// The slope world's ") + (transparent ? "alpha-blended" : "opaque") +
            " unlit tinted shader (written by the content builder).\n";
    text += std::string("Shader \"") + name + "\" {\n";
    text += "Properties {\n    _Color (\"Main Color\", Color) = (1,1,1,1)\n";
    text += transparent ? "    _MainTex (\"Base (RGB), Alpha (A)\", 2D) = \"white\" {}\n}\n"
                        : "    _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n}\n";
    text += "SubShader {\n" + tags + "    Pass {\n" + state;
    // The texture coordinate is scaled by _MainTex_ST.xy and shifted by .zw: 0.5 with scale 2 and
    // offset 0.25 samples at 1.25. The raw string keeps its line breaks, which the preprocessor
    // lines inside the program need.
    text += R"shader(        Program "vp" {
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
)shader";
    text += "SubShader {\n" + tags + "    Pass {\n" + state;
    // The fixed-function pass computes the same product of texture and _Color as the fragment
    // program. Fallback Off means that no other shader is tried when neither subshader runs.
    text += R"shader(        SetTexture [_MainTex] {
            constantColor [_Color]
            Combine texture * constant
        }
    }
}
Fallback Off
}
)shader";
    return text;
}

template <class T> T* FindManager(const ContentFile& file)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (T* manager = dynamic_cast<T*>(entry.object))
            return manager;
    return nullptr;
}
} // namespace

namespace
{
bool AddShader(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData, const char* name,
               bool transparent)
{
    const std::string text = ShaderSource(name, transparent);
    Lumaquill::ShaderDiagnostics diagnostics;
    const std::unique_ptr<Lumaquill::ParserShader> tree =
        Lumaquill::ParseLumaquillText(text.c_str(), text.size(), Lumaquill::kShaderPlatformGLES20, &diagnostics);
    // The check comes before Create, so a source that does not parse leaves no object in the
    // session or the file.
    if (tree == nullptr || diagnostics.HasErrors())
        return false;
    Shader* shader = session.Create<Shader>();
    if (shader == nullptr)
        return false;
    // The trial parse saw the plain source; the stored text is what AddGles3SubPrograms returns.
    // The qualified call picks TextAsset's own version even if Shader overrides it.
    shader->TextAsset::SetScriptText(core::string(AddGles3SubPrograms(text).c_str()), false);
    shader->SetName(name);
    if (defaultResources.Add(*shader) == 0)
        return false;
    // Main data without a script mapper is no error: the shader is still in the resources, just
    // not mapped.
    if (ScriptMapper* mapper = FindManager<ScriptMapper>(mainData))
        mapper->GetShaders().Add(PPtr<Shader>(shader), core::string(name));
    return true;
}

Shader* FindShaderNamed(const ContentFile& defaultResources, const char* name)
{
    for (const ContentFile::Entry& entry : defaultResources.GetObjects())
        if (Shader* shader = dynamic_cast<Shader*>(entry.object))
            if (std::strcmp(shader->NamedObject::GetName(), name) == 0)
                return shader;
    return nullptr;
}
} // namespace

// The && stops at the first failure: the transparent shader is not tried when the opaque one
// fails, and an opaque one already added stays when the transparent one fails.
bool AddWorldShader(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData)
{
    return AddShader(session, defaultResources, mainData, kWorldShaderName, false) &&
           AddShader(session, defaultResources, mainData, kTransparentWorldShaderName, true);
}

Shader* FindWorldShader(const ContentFile& defaultResources)
{
    return FindShaderNamed(defaultResources, kWorldShaderName);
}

Shader* FindTransparentWorldShader(const ContentFile& defaultResources)
{
    return FindShaderNamed(defaultResources, kTransparentWorldShaderName);
}
