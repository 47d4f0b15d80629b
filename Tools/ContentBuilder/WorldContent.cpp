/*
 * Builds the slope world's base assets from two constant tables, one of animation presets and one
 * of prefabs. AddWorldContent finds the resource directory and the shader, has a WorldBuilder make
 * the script assets, paints two atlases with a material apiece, then makes the presets and the
 * prefabs and registers the prefabs by path. The builder carries scripts and presets from step to
 * step, so scripts must come before presets and presets before prefabs. A failing step returns
 * false at once and leaves what was already added in the file. The count and lookup functions read
 * the same tables.
 */
#include "Tools/ContentBuilder/WorldContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/BouncySurfaceMesh.h"
#include "Game/World/NineSliceMesh.h"
#include "Game/World/ProceduralQuadMesh.h"
#include "Game/World/QuadSpriteAnimation.h"
#include "Game/World/VertexColorFlasher.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Row order matters: AddPresets stores the presets in this order, and Configure gives row 0 to the
// Walk animation and row 1 to Spin. Four cells at 8 frames a second make a walk cycle of half a
// second; the spin's four at 12 take a third of a second.
const WorldPresetDescription kWorldPresets[] = {
    // The top row at a walking pace, looping.
    {"Walk Preset", 0, 0, 32, 32, 4, 0, 8.0f, true, true},
    // The second row once, quickly, holding its last cell.
    {"Spin Preset", 0, 32, 32, 32, 4, 0, 12.0f, false, true},
};

// Picks the material a prefab's renderer gets. AddWorldContent tests for Sprite and gives the
// panel material otherwise, so a third atlas would need that choice extended.
enum class WorldAtlas
{
    Sprite,
    Panel,
};

// One prefab to make. The resource path is written out by hand and not derived from the name, so
// the two have to be kept in step when a prefab is renamed.
struct WorldPrefab
{
    const char* name;
    const char* className;
    WorldAtlas atlas;
    const char* resourcePath;
    // A second behaviour after the component, or none.
    const char* extraClassName = nullptr;
};
// The prefabs are written in table order. A new row is picked up by the scripts, the count and the
// lookup functions without further work, but a class that needs settings also needs a branch in
// Configure, and ConfigureExtra accepts no extra class but VertexColorFlasher.
const WorldPrefab kWorldPrefabs[] = {
    {"Quad Sprite", "ProceduralQuadMesh", WorldAtlas::Sprite, "world/quad sprite"},
    {"Animated Sprite", "AnimatedQuadSprite", WorldAtlas::Sprite, "world/animated sprite"},
    {"Nine Slice Panel", "NineSliceMesh", WorldAtlas::Panel, "world/nine slice panel"},
    {"Ring Band", "RingBandMesh", WorldAtlas::Panel, "world/ring band"},
    {"Top Cap Strip", "TopCapStripMesh", WorldAtlas::Panel, "world/top cap strip"},
    {"Ring Disc", "RingDiscMesh", WorldAtlas::Panel, "world/ring disc"},
    {"Hanging Strip", "HangingStripMesh", WorldAtlas::Panel, "world/hanging strip"},
    {"Jitter Grid", "JitterGridMesh", WorldAtlas::Panel, "world/jitter grid"},
    // A quad whose vertex colours flash (the flasher takes the quad's mesh when it is enabled after it).
    {"Flashing Quad Sprite", "ProceduralQuadMesh", WorldAtlas::Sprite, "world/flashing quad sprite",
     "VertexColorFlasher"},
    {"Bouncy Surface", "BouncySurfaceMesh", WorldAtlas::Panel, "world/bouncy surface"},
};
constexpr int kWorldPrefabCount = static_cast<int>(sizeof(kWorldPrefabs) / sizeof(kWorldPrefabs[0]));
constexpr int kWorldPresetCount = static_cast<int>(sizeof(kWorldPresets) / sizeof(kWorldPresets[0]));
// Script assets: the preset's and one per class; each prefab is five objects and one per extra behaviour.
int CountWorldObjects()
{
    // A class used by two prefabs needs one script asset but two behaviours, so classes are
    // collected without duplicates while behaviours are counted each time.
    std::vector<std::string> classes;
    int behaviours = 0;
    for (const WorldPrefab& prefab : kWorldPrefabs)
        for (const char* name : {prefab.className, prefab.extraClassName})
            if (name != nullptr)
            {
                ++behaviours;
                // ProceduralQuadMesh serves both Quad Sprite and Flashing Quad Sprite, so the ten
                // prefabs and one extra behaviour give 11 behaviours but 10 classes.
                if (std::find(classes.begin(), classes.end(), name) == classes.end())
                    classes.push_back(name);
            }
    // The four objects per prefab are the game object, transform, filter and renderer; its
    // behaviours are counted apart. With the tables as they stand this is 1 + 10 + 2 + 2 + 2 + 40
    // + 11 = 68. Whatever AddWorldContent newly writes has to be counted here too.
    return 1 + static_cast<int>(classes.size()) + 2 + 2 + kWorldPresetCount + 4 * kWorldPrefabCount + behaviours;
}

// An opaque-cell ARGB32 atlas: each cellSize cell has its own colour inside a one-pixel transparent frame,
// so a cell shows which one it is and neighbours never bleed into each other.
Texture2D* MakeWorldAtlas(ContentSession& session, const char* name, int width, int height, int cellSize)
{
    Texture2D* texture = session.Create<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatARGB32, 0, 1))
        return nullptr;
    texture->SetName(name);
    // With clamping, sampling at the sheet's border does not wrap round to the cells on the
    // opposite side.
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    uint8_t* pixels = texture->GetRawImageData();
    // The width must be a whole number of cells; pixels in a part column at the right would
    // otherwise take the number of the next row's first cell.
    const int columns = width / cellSize;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            // Row 0 is the bottom of the image; cells count from the top left.
            const int top = height - 1 - row;
            // In the 128 x 64 sprite atlas, row 10 and column 40 give top = 53, so the pixel lies
            // in cell 1 * 4 + 1 = 5, the second cell of the lower row.
            const int cell = (top / cellSize) * columns + column / cellSize;
            // Both cells at a shared edge have a frame, so two transparent pixels part their
            // colours, and a 32 x 32 cell shows 30 x 30 opaque pixels.
            const bool frame = column % cellSize == 0 || top % cellSize == 0 || column % cellSize == cellSize - 1 ||
                               top % cellSize == cellSize - 1;
            uint8_t* pixel = pixels + (static_cast<size_t>(row) * width + column) * 4;
            // ARGB32 keeps alpha in the first byte. Frame pixels lose their alpha but keep the
            // cell's colour, so filtering at the edge fades out without mixing in black.
            pixel[0] = frame ? 0 : 255;
            // The remainder keeps each channel within 64 to 255, which fits the byte and stays
            // clear of black. The three multipliers differ so that the channels drift apart: cell
            // 0 is (64, 64, 64) and cell 5 is (137, 165, 219).
            pixel[1] = static_cast<uint8_t>(64 + (cell * 53) % 192);
            pixel[2] = static_cast<uint8_t>(64 + (cell * 97) % 192);
            pixel[3] = static_cast<uint8_t>(64 + (cell * 31) % 192);
        }
    return texture;
}

// Returns the first shader whose name matches exactly, case included, or null. The cast skips the
// file's objects of other classes.
Shader* WorldShaderNamed(const ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (Shader* shader = dynamic_cast<Shader*>(entry.object))
            if (std::strcmp(shader->NamedObject::GetName(), name) == 0)
                return shader;
    return nullptr;
}

// The material refers to the texture by instance ID under the property name _MainTex. Neither is
// added to a file here; AddWorldContent does that once both materials exist.
Material* MakeWorldMaterial(ContentSession& session, const char* name, Shader& shader, Texture2D& texture)
{
    Material* material = session.Create<Material>();
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    // The builder parses no shader, so the saved properties are written as the shader declares them.
    material->SetShader(&shader);
    Lumaquill::ZorvaTexEnv mainTexture;
    mainTexture.m_Texture = texture.GetInstanceID();
    material->GetSavedProperties().m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = mainTexture;
    return material;
}

// The class ID test is what makes the static_cast valid. Null, when the file has no resource
// directory, stops AddWorldContent before it creates anything.
ResourceManager* WorldResourceDirectory(ContentFile& mainData)
{
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}

// Holds what the steps hand on: AddScripts fills m_ScriptsByClass, AddPresets reads it and fills
// m_Presets, and AddPrefab reads both. The script lookups dereference what they find without a
// test, so AddScripts must have succeeded before either of the others is called.
class WorldBuilder
{
  public:
    WorldBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& shared)
        : m_Session(session), m_Scripts(scripts), m_Shared(shared)
    {
    }

    // Writes the preset class's script first, then the component classes in order of first use.
    // The test against the map keeps ProceduralQuadMesh, which two prefabs use, from getting a
    // second script asset.
    bool AddScripts()
    {
        if (!AddScript("QuadSpriteAnimationPreset"))
            return false;
        for (const WorldPrefab& prefab : kWorldPrefabs)
            for (const char* name : {prefab.className, prefab.extraClassName})
                if (name != nullptr && m_ScriptsByClass.count(name) == 0 && !AddScript(name))
                    return false;
        return true;
    }

    bool AddPresets()
    {
        for (const WorldPresetDescription& description : kWorldPresets)
        {
            MonoBehaviour* behaviour =
                m_Scripts.CreateBehaviour(m_Session, *m_ScriptsByClass["QuadSpriteAnimationPreset"]);
            if (behaviour == nullptr)
                return false;
            behaviour->SetName(description.name);
            // The settings live on the script instance inside the behaviour. If the host made no
            // instance, or one of another class, the cast gives null and the step fails.
            auto* preset = dynamic_cast<QuadSpriteAnimationPreset*>(behaviour->GetInstance());
            if (preset == nullptr)
                return false;
            preset->cellRect =
                ZorvaEngine::Rect(description.cellX, description.cellY, description.cellWidth, description.cellHeight);
            preset->frameCount = description.frameCount;
            preset->startFrame = description.startFrame;
            preset->framesPerSecond = description.framesPerSecond;
            preset->loop = description.loop;
            preset->holdLastFrame = description.holdLastFrame;
            m_Shared.Add(*behaviour);
            // Kept in table order, because Configure finds the presets by position and not by
            // name.
            m_Presets.push_back(preset);
        }
        return true;
    }

    // The prefab's game object, or null.
    GameObject* AddPrefab(const WorldPrefab& prefab, Material& material)
    {
        // All five objects are created before one shared test, and none is added to the file until
        // the prefab is complete, so a failure here leaves no half-made prefab in the shared
        // assets.
        GameObject* gameObject = m_Session.Create<GameObject>();
        Transform* transform = m_Session.Create<Transform>();
        MeshFilter* filter = m_Session.Create<MeshFilter>();
        MeshRenderer* renderer = m_Session.Create<MeshRenderer>();
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, *m_ScriptsByClass[prefab.className]);
        if (gameObject == nullptr || transform == nullptr || filter == nullptr || renderer == nullptr ||
            behaviour == nullptr)
            return nullptr;
        gameObject->SetName(prefab.name);
        transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(&material));
        for (Component* component : {static_cast<Component*>(transform), static_cast<Component*>(filter),
                                     static_cast<Component*>(renderer), static_cast<Component*>(behaviour)})
            gameObject->AppendComponentNoNotify(component);
        if (!Configure(prefab, behaviour->GetInstance()))
            return nullptr;
        MonoBehaviour* extra = nullptr;
        if (prefab.extraClassName != nullptr)
        {
            extra = m_Scripts.CreateBehaviour(m_Session, *m_ScriptsByClass[prefab.extraClassName]);
            if (extra == nullptr || !ConfigureExtra(extra->GetInstance()))
                return nullptr;
            gameObject->AppendComponentNoNotify(extra);
        }
        // Active, as a prefab's copies start; a persistent object never activates, so nothing awakes here.
        gameObject->SetPersistentFlag(true);
        gameObject->Activate();
        gameObject->SetPersistentFlag(false);
        for (Object* object :
             {static_cast<Object*>(gameObject), static_cast<Object*>(transform), static_cast<Object*>(filter),
              static_cast<Object*>(renderer), static_cast<Object*>(behaviour)})
            m_Shared.Add(*object);
        if (extra != nullptr)
            m_Shared.Add(*extra);
        return gameObject;
    }

  private:
    // Besides writing the script, records it under its class name, which is how the later steps
    // find it.
    bool AddScript(const char* className)
    {
        MonoScript* script = m_Scripts.CreateScript(m_Session, className);
        if (script == nullptr)
            return false;
        m_Shared.Add(*script);
        m_ScriptsByClass[className] = script;
        return true;
    }

    // The component's settings beyond its defaults.
    bool Configure(const WorldPrefab& prefab, scripthost::ManagedObject* instance)
    {
        // The casts are tried in turn and the first match returns, so a class that derives from
        // another one tested here has to come before it.
        if (auto* sprite = dynamic_cast<AnimatedQuadSprite*>(instance))
        {
            // Walk runs the top row, Spin the second once; both take their settings from the presets.
            const char* names[] = {"Walk", "Spin"};
            sprite->animations =
                scripthost::NewArrayOf<QuadSpriteAnimation*>(&scripthost::ClassOf<QuadSpriteAnimation>(), 2);
            for (int32_t i = 0; i < 2; ++i)
            {
                QuadSpriteAnimation* animation = QuadSpriteAnimation::Create(flowtext::Str(names[i]));
                // The lookup is range-checked: asking for this prefab before AddPresets has filled
                // the list throws instead of reading past its end.
                animation->preset = m_Presets.at(static_cast<size_t>(i));
                (*sprite->animations)[i] = animation;
            }
            sprite->defaultAnimation = flowtext::Str(names[0]);
            sprite->uvRect = ZorvaEngine::Rect(0, 0, 32, 32);
            return true;
        }
        if (auto* quad = dynamic_cast<ProceduralQuadMesh*>(instance))
        {
            // The cell from x = 32 to 64, the second of its row, is shown by both the plain quad
            // and the flashing one, as they share this component class.
            quad->uvRect = ZorvaEngine::Rect(32, 0, 32, 32);
            return true;
        }
        if (auto* surface = dynamic_cast<BouncySurfaceMesh*>(instance))
        {
            // Its settings start at 0: a surface 8 units wide and 1 high in 8 columns. Its impact and press
            // curves are the level's to give (without them it lies still).
            surface->width = 8.0f;
            surface->height = 1.0f;
            surface->columns = 8;
            return true;
        }
        if (auto* panel = dynamic_cast<NineSliceMesh*>(instance))
        {
            panel->size = ZorvaEngine::Vector2(4.0f, 1.0f);
            return true;
        }
        // Classes without a branch above keep their defaults; for them it is enough that the host
        // made an instance of the class named in the table. A null instance fails all the casts,
        // arrives here and gives false.
        return instance != nullptr && std::strcmp(prefab.className, instance->GetClass()->name.c_str()) == 0;
    }

    // The flasher: white at rest, its flashing corners starting pale yellow.
    static bool ConfigureExtra(scripthost::ManagedObject* instance)
    {
        auto* flasher = dynamic_cast<VertexColorFlasher*>(instance);
        if (flasher == nullptr)
            return false;
        const scripthost::HostClass* colour = &scripthost::ClassOf<ZorvaEngine::Color>();
        // One colour per corner of the quad, so both arrays need four entries.
        flasher->baseColors = scripthost::NewArrayOf<ZorvaEngine::Color>(colour, 4);
        flasher->flashColors = scripthost::NewArrayOf<ZorvaEngine::Color>(colour, 4);
        for (int32_t i = 0; i < 4; ++i)
        {
            (*flasher->baseColors)[i] = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
            (*flasher->flashColors)[i] = ZorvaEngine::Color(1.0f, 1.0f, 0.6f, 1.0f);
        }
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Shared;
    std::map<std::string, MonoScript*> m_ScriptsByClass;
    std::vector<QuadSpriteAnimationPreset*> m_Presets;
};
} // namespace

int GetWorldPresetCount()
{
    return kWorldPresetCount;
}

const WorldPresetDescription& GetWorldPreset(int index)
{
    // The index is not checked, here or in the prefab lookups below; it must run from 0 to the
    // matching count less one.
    return kWorldPresets[index];
}

int GetWorldPrefabCount()
{
    return kWorldPrefabCount;
}

const char* GetWorldPrefabName(int index)
{
    return kWorldPrefabs[index].name;
}

const char* GetWorldPrefabClass(int index)
{
    return kWorldPrefabs[index].className;
}

const char* GetWorldPrefabResourcePath(int index)
{
    return kWorldPrefabs[index].resourcePath;
}

const char* GetWorldPrefabExtraClass(int index)
{
    // Null for all prefabs but the flashing quad, so a caller has to test it before using it as a
    // string.
    return kWorldPrefabs[index].extraClassName;
}

int GetWorldContentObjectCount()
{
    return CountWorldObjects();
}

bool AddWorldContent(ContentSession& session, ContentScripts& scripts, const ContentFile& defaultResources,
                     ContentFile& mainData, ContentFile& shared0)
{
    ResourceManager* resources = WorldResourceDirectory(mainData);
    Shader* shader = WorldShaderNamed(defaultResources, Toolkit::DefaultTextureShaderName);
    if (resources == nullptr || shader == nullptr)
        return false;
    WorldBuilder builder(session, scripts, shared0);
    if (!builder.AddScripts())
        return false;
    Texture2D* spriteAtlas = MakeWorldAtlas(session, "Sprite Atlas", kSpriteAtlasWidth, kSpriteAtlasHeight, 32);
    Texture2D* panelAtlas = MakeWorldAtlas(session, "Panel Atlas", kPanelAtlasSize, kPanelAtlasSize, 32);
    if (spriteAtlas == nullptr || panelAtlas == nullptr)
        return false;
    // The world-object step finds the panel material by the name "Panel Atlas", so renaming it
    // here makes that step fail. The texture of the same name does not get in the way, since that
    // search looks at materials alone.
    Material* spriteMaterial = MakeWorldMaterial(session, "Sprite Atlas", *shader, *spriteAtlas);
    Material* panelMaterial = MakeWorldMaterial(session, "Panel Atlas", *shader, *panelAtlas);
    if (spriteMaterial == nullptr || panelMaterial == nullptr)
        return false;
    for (Object* object : {static_cast<Object*>(spriteAtlas), static_cast<Object*>(panelAtlas),
                           static_cast<Object*>(spriteMaterial), static_cast<Object*>(panelMaterial)})
        shared0.Add(*object);
    if (!builder.AddPresets())
        return false;
    for (const WorldPrefab& prefab : kWorldPrefabs)
    {
        GameObject* gameObject =
            builder.AddPrefab(prefab, prefab.atlas == WorldAtlas::Sprite ? *spriteMaterial : *panelMaterial);
        if (gameObject == nullptr)
            return false;
        // Registered after the prefab is complete, so the directory gets no entry for one that
        // failed.
        resources->AddResource(prefab.resourcePath, gameObject);
    }
    return true;
}
