#pragma once
// The slope world's content among level 0's shared assets: the two sprite atlases (small generated textures)
// with their materials over the toolkit's unlit coloured shader, the animated sprite's animation presets, and
// one prefab per procedural mesh component (object, transform, mesh filter, mesh
// renderer and the component; the flashing quad sprite adds the vertex colour flasher after it), each listed
// in the resource directory under "world/<prefab name, lower case>".
//
// The objects, in the order they are written: the script asset of every world class used (the preset
// class first), the two atlases, the two materials, the presets, then the prefabs.

#include <cstdint>

class ContentFile;
class ContentScripts;
class ContentSession;

// The sprite atlas: 128 x 64 pixels, two rows of four 32 x 32 cells.
inline constexpr int32_t kSpriteAtlasWidth = 128;
inline constexpr int32_t kSpriteAtlasHeight = 64;
// The panel atlas of the nine-slice, ring and strip meshes: 64 x 64.
inline constexpr int32_t kPanelAtlasSize = 64;

// One preset the builder writes, as its fields hold it.
struct WorldPresetDescription
{
    const char* name;
    float cellX, cellY, cellWidth, cellHeight;
    int32_t frameCount;
    int32_t startFrame;
    float framesPerSecond;
    bool loop;
    bool holdLastFrame;
};
int GetWorldPresetCount();
const WorldPresetDescription& GetWorldPreset(int index);

// The prefabs: their object names and the class of their component.
int GetWorldPrefabCount();
const char* GetWorldPrefabName(int index);
const char* GetWorldPrefabClass(int index);
// The behaviour a prefab carries after its component (the vertex colour flasher), or null.
const char* GetWorldPrefabExtraClass(int index);
// The resource path of a prefab ("world/animated sprite").
const char* GetWorldPrefabResourcePath(int index);

// The number of objects the step adds to the shared assets.
int GetWorldContentObjectCount();

// After the toolkit's shaders are in the built-in resources (mainData holds the resource directory).
bool AddWorldContent(ContentSession& session, ContentScripts& scripts, const ContentFile& defaultResources,
                     ContentFile& mainData, ContentFile& shared0);
