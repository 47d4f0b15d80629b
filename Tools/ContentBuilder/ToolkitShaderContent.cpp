/*
 * Generates the widget toolkit's shaders as source text and stores them as Shader objects in the
 * default resources. One static list pairs each name with a colouring and a clipping mode;
 * ShaderSource turns an entry into text, Parses checks it, and AddToolkitShaders adds the GLES 3
 * programs and registers the result by name. The count and name queries read the same list, so
 * they agree with what is built.
 */
#include "Tools/ContentBuilder/ToolkitShaderContent.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Gles3ProgramContent.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Selects the fragment colour formula, the blend mode and how a soft clip fades, which have to
// match one another.
enum class Colouring
{
    Straight,      // texture times vertex colour, blended by alpha
    Premultiplied, // the same on premultiplied colour, blended One / OneMinusSrcAlpha
    Text,          // vertex colour with the texture's alpha as coverage
};

// The built-in font material's shader (Font.shader).
constexpr const char* kEngineTextShaderName = "GUI/Text Shader";

// Hard discards fragments outside the clip rectangle, Soft fades them out towards its edge, and
// None leaves the clip code out of the source.
enum class Clipping
{
    None,
    Hard,
    Soft,
};

// The name is used unchanged in the source text, on the Shader object and as the script mapper's
// key, so a lookup by name finds the matching shader.
struct ToolkitShader
{
    std::string name;
    Colouring colouring;
    Clipping clipping;
};

// The order here is the index order of GetToolkitShaderName. Three bases with three clip variants
// each, the older name and the two engine text variants make 12.
std::vector<ToolkitShader> MakeShaderList()
{
    std::vector<ToolkitShader> shaders;
    const auto withClips = [&](const std::string& base, Colouring colouring)
    {
        shaders.push_back({base, colouring, Clipping::None});
        shaders.push_back({base + Toolkit::HardClipShaderSuffix, colouring, Clipping::Hard});
        shaders.push_back({base + Toolkit::SoftClipShaderSuffix, colouring, Clipping::Soft});
    };
    withClips(Toolkit::DefaultTextureShaderName, Colouring::Straight);
    withClips(Toolkit::PremultipliedTextureShaderName, Colouring::Premultiplied);
    withClips(Toolkit::ReplacementShaderName, Colouring::Text);
    // The older name only ever appears unclipped: batch materials move it to its replacement.
    shaders.push_back({Toolkit::ReplacedShaderName, Colouring::Text, Clipping::None});
    // Labels on the engine font draw with the built-in font material, whose shader is the engine's own; a
    // scrolling panel clips them with these two.
    shaders.push_back(
        {std::string(kEngineTextShaderName) + Toolkit::HardClipShaderSuffix, Colouring::Text, Clipping::Hard});
    shaders.push_back(
        {std::string(kEngineTextShaderName) + Toolkit::SoftClipShaderSuffix, Colouring::Text, Clipping::Soft});
    return shaders;
}

const std::vector<ToolkitShader>& ShaderList()
{
    // Built on first use and then constant, so the name pointers handed out by
    // GetToolkitShaderName stay valid for the rest of the run.
    static const std::vector<ToolkitShader> shaders = MakeShaderList();
    return shaders;
}

std::string ShaderSource(const ToolkitShader& shader)
{
    // Clipping needs matching pieces in several places: the property, the uniforms, a varying
    // declared in both stages and the test itself. This one flag switches them together, since a
    // varying read in the fragment stage but missing from the vertex stage would fail to link.
    const bool clipped = shader.clipping != Clipping::None;
    std::string text;
    text += "// The widget toolkit's " + shader.name + " shader (written by the content builder).\n";
    text += "Shader \"" + shader.name + "\" {\nProperties {\n";
    text += "    _MainTex (\"Base (RGB), Alpha (A)\", 2D) = \"white\" {}\n";
    if (clipped)
        text += std::string("    ") + Toolkit::ClipSharpnessProperty +
                " (\"Clip Sharpness\", Vector) = (1000, 1000, 0, 0)\n";
    text += "}\nSubShader {\n";
    text +=
        "    Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = \"Transparent\" }\n";
    text += "    Pass {\n        Cull Off\n        Lighting Off\n        ZWrite Off\n        Fog { Mode Off }\n";
    // Premultiplied colour already contains its alpha, so the source factor is One; SrcAlpha would
    // darken it a second time.
    text += shader.colouring == Colouring::Premultiplied ? "        Blend One OneMinusSrcAlpha\n"
                                                         : "        Blend SrcAlpha OneMinusSrcAlpha\n";
    // Both stages travel in one quoted program string, separated by the VERTEX and FRAGMENT
    // guards. The closing quote comes only with the last append.
    text += "        Program \"vp\" {\n            SubProgram \"gles \" {\n\"!!GLES#ifdef VERTEX\n";
    text += "attribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord0;\n";
    text += "uniform mat4 glstate_matrix_mvp;\n";
    if (clipped)
        text += "uniform highp vec4 _MainTex_ST;\nvarying highp vec2 clipPosition;\n";
    text += "varying lowp vec4 vertexColor;\nvarying mediump vec2 uv;\n";
    text += "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n  vertexColor = _glesColor;\n";
    text += "  uv = _glesMultiTexCoord0.xy;\n";
    // Here _MainTex_ST carries the clip rectangle instead of texture tiling; uv is passed on
    // unscaled. The rectangle maps to -1 to 1 on each axis: for a centre of 200 and a half width
    // of 50, scale 0.02 and offset -4 turn x = 250 into 1.
    if (clipped)
        text += "  clipPosition = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n";
    text += "}\n#endif\n#ifdef FRAGMENT\nprecision mediump float;\nuniform sampler2D _MainTex;\n";
    if (clipped)
        text += std::string("uniform highp vec4 ") + Toolkit::ClipSharpnessProperty +
                ";\nvarying highp vec2 clipPosition;\n";
    text += "varying lowp vec4 vertexColor;\nvarying mediump vec2 uv;\nvoid main() {\n";
    if (shader.colouring == Colouring::Text)
        text += "  lowp vec4 colour = vec4(vertexColor.rgb, vertexColor.a * texture2D(_MainTex, uv).a);\n";
    else
        text += "  lowp vec4 colour = texture2D(_MainTex, uv) * vertexColor;\n";
    if (shader.clipping == Clipping::Hard)
        text += "  if (abs(clipPosition.x) > 1.0 || abs(clipPosition.y) > 1.0)\n    discard;\n";
    if (shader.clipping == Clipping::Soft)
    {
        // Distance from the edge times sharpness, limited to 0 to 1. With sharpness 10, a clip
        // position of 0.95 gives 0.05 * 10 = 0.5, and anything outside gives 0. The smaller of the
        // two axes decides the fade.
        text += std::string("  highp vec2 edge = clamp((vec2(1.0) - abs(clipPosition)) * ") +
                Toolkit::ClipSharpnessProperty + ".xy, 0.0, 1.0);\n";
        // Premultiplied colour fades as a whole; straight colour only in alpha.
        text += shader.colouring == Colouring::Premultiplied ? "  colour *= min(edge.x, edge.y);\n"
                                                             : "  colour.a *= min(edge.x, edge.y);\n";
    }
    text += "  gl_FragColor = colour;\n}\n#endif\n\"\n            }\n        }\n    }\n}\nFallback Off\n}\n";
    return text;
}

bool Parses(const std::string& text)
{
    Lumaquill::ShaderDiagnostics diagnostics;
    const std::unique_ptr<Lumaquill::ParserShader> tree =
        Lumaquill::ParseLumaquillText(text.c_str(), text.size(), Lumaquill::kShaderPlatformGLES20, &diagnostics);
    // A tree alone is not enough: text that parsed with errors is refused too.
    return tree != nullptr && !diagnostics.HasErrors();
}

// Returns the first object in the file that is a T, or null when there is none.
template <class T> T* FindManager(const ContentFile& file)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (T* manager = dynamic_cast<T*>(entry.object))
            return manager;
    return nullptr;
}
} // namespace

int GetToolkitShaderCount()
{
    return static_cast<int>(ShaderList().size());
}

const char* GetToolkitShaderName(int index)
{
    return index >= 0 && index < GetToolkitShaderCount() ? ShaderList()[static_cast<size_t>(index)].name.c_str()
                                                         : nullptr;
}

bool AddToolkitShaders(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData)
{
    // The mapper is optional. Without one the shaders are still stored but not registered by name.
    ScriptMapper* mapper = FindManager<ScriptMapper>(mainData);
    for (const ToolkitShader& description : ShaderList())
    {
        const std::string text = ShaderSource(description);
        // Checks the generated text before the GLES 3 programs are added to it. Any failure in
        // this loop ends it at once, and shaders added earlier stay in the file.
        if (!Parses(text))
            return false;
        Shader* shader = session.Create<Shader>();
        if (shader == nullptr)
            return false;
        shader->TextAsset::SetScriptText(core::string(AddGles3SubPrograms(text).c_str()), false);
        shader->SetName(description.name.c_str());
        // An ID of 0 from Add counts as failure, so a shader is registered with the mapper only
        // once it is in the file.
        if (defaultResources.Add(*shader) == 0)
            return false;
        if (mapper != nullptr)
            mapper->GetShaders().Add(PPtr<Shader>(shader), core::string(description.name.c_str()));
    }
    return true;
}
