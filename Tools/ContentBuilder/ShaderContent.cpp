/*
 * Adds the built-in shaders to the default resources in the order of the placement table. For each
 * placement the code finds the source text by file name, parses it only to read the shader's name,
 * and makes a Shader that holds the text with its OpenGL ES 3.0 programs added. The shader goes in
 * under its fixed identifier or the next free one, and is then listed with the main data's script
 * mapper and graphics settings where these exist. A missing source, an empty name or a failed add
 * ends the run with false.
 */
#include "Tools/ContentBuilder/ShaderContent.h"

#include "Runtime/Camera/GraphicsSettings.h"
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

namespace
{
struct BuiltinShaderSource
{
    const char* file;
    const char* text;
};
// The include supplies pairs of file name and text; a name must match its placement exactly, as
// FindSource compares them with strcmp.
const BuiltinShaderSource kBuiltinShaderSources[] = {
#include "BuiltinShaderSources.inc"
};

struct BuiltinShaderPlacement
{
    const char* file;
    int32_t pathID; // 0: the next free identifier
    bool alwaysIncluded;
};
const BuiltinShaderPlacement kBuiltinShaderPlacements[] = {
    {"Internal-ErrorShader.shader", 17, false},
    {"Internal-GUITextureClip.shader", 9000, false},
    {"Internal-GUITextureClipText.shader", 9001, false},
    {"Internal-GUITexture.shader", 9002, true},
    {"Internal-GUITextureBlit.shader", 9003, false},
    {"Font.shader", 10101, false},
    {"Normal-Diffuse.shader", 0, true},
    {"Camera-DepthTexture.shader", 0, false},
    {"Camera-DepthNormalTexture.shader", 0, false},
    {"Internal-BlitCopy.shader", 66, false},
    {"Skybox.shader", 0, false},
    {"Skybox-Cubed.shader", 0, false},
    {"Shadow-ScreenBlur.shader", 60, false},
    {"Shadow-ScreenBlurRotated.shader", 67, false},
    {"Internal-Flare.shader", 102, false},
    {"Internal-Halo.shader", 105, false},
    {"Internal-PrePassLighting.shader", 63, false},
    {"Internal-PrePassCollectShadows.shader", 64, false},
    {"Internal-CombineDepthNormals.shader", 65, false},
};

const char* FindSource(const char* file)
{
    for (const BuiltinShaderSource& source : kBuiltinShaderSources)
        if (std::strcmp(source.file, file) == 0)
            return source.text;
    return nullptr;
}

// The name at the head of the source (the parse alone; the builder has no device to convert for).
core::string ParseShaderName(const char* text)
{
    // Parse errors and a missing tree both give an empty name, which AddBuiltinShaders takes as a
    // failure before it creates a Shader.
    Lumaquill::ShaderDiagnostics diagnostics;
    const std::unique_ptr<Lumaquill::ParserShader> tree =
        Lumaquill::ParseLumaquillText(text, std::strlen(text), Lumaquill::kShaderPlatformGLES20, &diagnostics);
    return tree && !diagnostics.HasErrors() ? tree->name : core::string();
}

// Returns the first object in file order that is a T or derives from it, or null when there is
// none.
template <class T> T* FindManager(const ContentFile& file)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (T* manager = dynamic_cast<T*>(entry.object))
            return manager;
    return nullptr;
}
} // namespace

const char* GetBuiltinShaderSourceText(int index)
{
    constexpr int kCount = static_cast<int>(sizeof(kBuiltinShaderPlacements) / sizeof(kBuiltinShaderPlacements[0]));
    // Null stands for an index outside the table and also for a placement without a source.
    return index >= 0 && index < kCount ? FindSource(kBuiltinShaderPlacements[index].file) : nullptr;
}

bool AddBuiltinShaders(ContentSession& session, ContentFile& defaultResources, ContentFile& mainData)
{
    ScriptMapper* mapper = FindManager<ScriptMapper>(mainData);
    GraphicsSettings* graphics = FindManager<GraphicsSettings>(mainData);
    // Nothing is rolled back on failure: shaders added by earlier rounds stay in the file.
    for (const BuiltinShaderPlacement& placement : kBuiltinShaderPlacements)
    {
        const char* text = FindSource(placement.file);
        const core::string name = text != nullptr ? ParseShaderName(text) : core::string();
        Shader* shader = name.empty() ? nullptr : session.Create<Shader>();
        if (shader == nullptr)
            return false;
        // The text is stored with its OpenGL ES 3.0 twins; the player parses it when the shader loads.
        shader->TextAsset::SetScriptText(core::string(AddGles3SubPrograms(text).c_str()), false);
        shader->SetName(name.c_str());
        // The two calls report differently: AddWithPathID gives a bool, while a result of 0 from
        // Add counts as failure.
        const bool added = placement.pathID != 0 ? defaultResources.AddWithPathID(placement.pathID, *shader)
                                                 : defaultResources.Add(*shader) != 0;
        if (!added)
            return false;
        if (mapper != nullptr)
            mapper->GetShaders().Add(PPtr<Shader>(shader), name);
        if (graphics != nullptr && placement.alwaysIncluded)
            graphics->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(shader));
    }
    return true;
}
