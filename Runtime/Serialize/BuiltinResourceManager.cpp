#include "Runtime/Serialize/BuiltinResourceManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
struct BuiltinRow
{
    int32_t localIdentifier;
    const char* name;
    const char* className;
};

// The default resource file's table: its local identifiers, names and classes are fixed; the objects
// behind them are content.
const BuiltinRow kBuiltinRows[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10200, "Sphere.fbx", "Mesh"},
    {10202, "Cube.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "MonoScript"},
    {11999, "UserAuthorizationDialog", "MonoScript"},
    {12000, "Terrain", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
};
static_assert(sizeof(kBuiltinRows) / sizeof(kBuiltinRows[0]) == 70, "the default resource table has 70 rows");

// The resources served before the table is filled (the renderer and GUI ask for them early).
const char* const kAlwaysServed[] = {"Internal-Halo.shader", "Internal-GUITexture.shader", "Normal-Diffuse.shader"};

bool IsAlwaysServed(const core::string& name)
{
    for (const char* served : kAlwaysServed)
        if (name == served)
            return true;
    return false;
}

bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    const int order = std::strcmp(a.name.c_str(), b.name.c_str());
    if (order != 0)
        return order < 0;
    return a.classID < b.classID;
}

BuiltinResourceManager* g_BuiltinResourceManager = nullptr;

void CreateBuiltinResourceManager()
{
    if (g_BuiltinResourceManager != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(BuiltinResourceManager), kMemResource, 16, "", 0);
    g_BuiltinResourceManager = new (memory) BuiltinResourceManager();
}

void DestroyBuiltinResourceManager()
{
    if (g_BuiltinResourceManager == nullptr)
        return;
    g_BuiltinResourceManager->~BuiltinResourceManager();
    FreeWithLabel(g_BuiltinResourceManager, kMemResource);
    g_BuiltinResourceManager = nullptr;
}
} // namespace

ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerBuiltinResources, &CreateBuiltinResourceManager,
                                   &DestroyBuiltinResourceManager, 0);

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Reached before the runtime started only by code running at static construction; make it then.
    CreateBuiltinResourceManager();
    return *g_BuiltinResourceManager;
}

void BuiltinResourceManager::InitializeResources()
{
    m_ResourcePath = kDefaultResourcesPath;
    m_AllowAll = true;
    m_Resources.clear();
    for (const BuiltinRow& row : kBuiltinRows)
        RegisterResource(row.localIdentifier, row.name, row.className);
    std::sort(m_Resources.begin(), m_Resources.end(), &ResourceLess);
}

void BuiltinResourceManager::RegisterResource(int32_t localIdentifier, const char* name, const char* className)
{
    Resource resource;
    resource.name = name;
    resource.classID = FindClassIDByName(className);
    resource.localIdentifier = localIdentifier;
    PersistentManager* persistentManager = GetPersistentManager();
    resource.instanceID =
        persistentManager != nullptr ? persistentManager->GetInstanceIDFromPath(m_ResourcePath, localIdentifier) : 0;
    m_Resources.push_back(resource);
}

Object* BuiltinResourceManager::GetResource(int classID, const core::string& name)
{
    if (!m_AllowAll && !IsAlwaysServed(name))
        return nullptr;

    Resource key;
    key.name = name;
    key.classID = classID;
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, &ResourceLess);
    if (found != m_Resources.end() && found->name == name && found->classID == classID)
    {
        Object* object = PPtr<Object>(found->instanceID).Resolve();
        if (object != nullptr && object->IsDerivedFrom(classID))
            return object;
    }
    const core::string message = "The resource " + name + " could not be loaded from the resource file!";
    ReportMessage(message.c_str(), 0, "", 0, kModeError);
    return nullptr;
}
