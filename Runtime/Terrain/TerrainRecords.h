#pragma once
// The stored records of a terrain asset: splat layers, detail patches and layers, trees and tree prototypes.
// Each transfers its fields in stored order under its stored type name; the detail layer also carries the
// run-time geometry the detail database prepares from it (not stored).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

// One splat (texture) layer.
struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15.0f, 15.0f); // world size of one texture repeat along x and z
    Vector2f tileOffset = Vector2f(0.0f, 0.0f); // world units along x and z

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(tileOffset, "tileOffset");
    }
};

// One detail patch: the layers present and one count (0-255) per cell and layer.
struct DetailPatch
{
    AABB bounds;
    core::vector<uint8_t> layerIndices;    // indices into the detail prototypes
    core::vector<uint8_t> numberOfObjects; // per layer entry, patchSamples x patchSamples counts, row by row

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Transfer(numberOfObjects, "numberOfObjects");
    }
};

// Detail render modes, one material each.
enum DetailRenderMode : int32_t
{
    kDetailBillboard = 0, // grass quads that face the camera
    kDetailMeshLit = 1,   // vertex-lit mesh
    kDetailMeshGrass = 2, // waving grass
    kDetailRenderModeCount = 3,
};

// One detail layer: stored fields, then the geometry the detail database prepares from it.
struct DetailPrototype
{
    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f; // stored only
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f; // stored only
    int32_t renderMode = kDetailMeshGrass;
    int32_t usePrototypeMesh = 0;

    // Run-time geometry (texture coordinates already inside the layer's atlas rectangle).
    core::vector<Vector3f> vertices;
    core::vector<Vector3f> normals;
    core::vector<Vector2f> uvs;
    core::vector<ColorRGBA32> colors;
    core::vector<uint16_t> triangles;

    void ClearGeometry()
    {
        vertices.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        triangles.clear();
    }

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        transfer.Transfer(healthyColor, "healthyColor");
        transfer.Transfer(dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
};

// One tree: position normalised to the terrain (x, z across it, y of its height), scales, packed colours.
struct TreeInstance
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    ColorRGBA32 color;
    ColorRGBA32 lightmapColor;
    int32_t index = 0;
    // Run-time, not stored: the squared horizontal camera distance the tree renderer last wrote.
    float temporaryDistance = 0.0f;

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};

struct TreePrototype
{
    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

// The object of a reference when it is of class T, else null (a reference names an instance ID only).
template <class T> T* ResolveAs(const PPtr<T>& reference)
{
    Object* object = ResolveInstanceID(reference.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(T::kClassID) ? static_cast<T*>(object) : nullptr;
}
// The same from the loading thread (no persistent-manager load from the main thread's side).
template <class T> T* ResolveAsThreadSafe(const PPtr<T>& reference)
{
    if (reference.GetInstanceID() == 0)
        return nullptr;
    Object* object = InstanceIDToObjectThreadSafe(reference.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// Destroys a run-time object the terrain code made and owns: a registered one only while the instance-ID map
// still holds it under that ID (a scene tear-down may have destroyed it first), one never registered directly.
// Clears the pointer.
template <class T> void DestroyOwnedObject(T*& object, int instanceID)
{
    if (object == nullptr)
        return;
    if (instanceID == 0)
        delete object;
    else if (Object::FindLiveObject(instanceID) == object)
        DestroySingleObject(object);
    object = nullptr;
}

// Forgets a registered run-time object that something else destroyed (a scene tear-down), so it is made again.
template <class T> void ForgetIfDestroyed(T*& object, int& instanceID)
{
    if (object != nullptr && instanceID != 0 && Object::FindLiveObject(instanceID) != object)
    {
        object = nullptr;
        instanceID = 0;
    }
}
