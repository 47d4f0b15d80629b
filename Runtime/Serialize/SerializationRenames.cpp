#include "Runtime/Serialize/SerializationRenames.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

namespace
{
SerializationConversions* g_Conversions = nullptr;

SerializationConversions& Conversions()
{
    if (g_Conversions == nullptr)
        CreateSerializationConversions();
    return *g_Conversions;
}

// (old type name, current type name)
constexpr std::pair<const char*, const char*> kBuiltinTypeNameConversions[] = {
    {"PPtr<TransformComponent>", "PPtr<Transform>"},
    {"PPtr<FileTexture>", "PPtr<Texture2D>"},
    {"PPtr<FileTexture>", "PPtr<Texture>"},
    {"PPtr<Animation>", "PPtr<AnimationClip>"},
    {"PPtr<GOComponent>", "PPtr<Component>"},
    {"PPtr<Script>", "PPtr<TextAsset>"},
    {"UniqueIdentifier", "GUID"},
    {"Vector3f", "Vector2f"},
    {"Vector3f", "Vector4f"},
    {"vector_set", "set"},
    {"vector_map", "map"},
    {"map", "vector"},
    {"set", "vector"},
    {"list", "vector"},
    {"deque", "vector"},
    {"dynamic_array", "vector"},
    {"TypelessData", "dynamic_array"},
    {"tricky_vector", "vector"},
    {"PPtr<DataTemplate>", "PPtr<Prefab>"},
    {"PPtr<EditorExtension>", "PPtr<Object>"},
    {"GUIStyle", "vector"},
    {"Generic Mono", "GUIStyle"},
    {"Generic Mono", "RectOffset"},
    {"Generic Mono", "GUIStyleState"},
    {"PPtr<$Texture2D>", "PPtr<Texture2D>"},
    {"PPtr<$Font>", "PPtr<Font>"},
    {"PPtr<AvatarBodyMask>", "PPtr<AvatarMask>"},
    {"PPtr<AnimationSet>", "PPtr<AnimatorOverrideController>"},
    {"AvatarSkeletonMaskElement", "TransformMaskElement"},
    {"HumanLayerConstant", "LayerConstant"},
    {"PPtr<AnimatorController>", "PPtr<RuntimeAnimatorController>"},
};
} // namespace

void CreateSerializationConversions()
{
    if (g_Conversions != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(SerializationConversions), kMemSerialization,
                                     alignof(SerializationConversions), "", 0);
    g_Conversions = new (memory) SerializationConversions();
}

void DestroySerializationConversions()
{
    if (g_Conversions == nullptr)
        return;
    g_Conversions->~SerializationConversions();
    FreeWithLabel(g_Conversions, kMemSerialization);
    g_Conversions = nullptr;
}

void RegisterRenamedSerializedField(const char* className, const char* oldName, const char* currentName)
{
    Conversions().fieldRenames[{className, currentName}].insert(oldName);
}

void RegisterTypeNameConversion(const char* oldTypeName, const char* currentTypeName)
{
    Conversions().typeNameConversions.emplace(oldTypeName, currentTypeName);
}

void RegisterBuiltinTypeNameConversions()
{
    for (const auto& conversion : kBuiltinTypeNameConversions)
        RegisterTypeNameConversion(conversion.first, conversion.second);
}

void ClearSerializationConversions()
{
    if (g_Conversions == nullptr)
        return;
    g_Conversions->fieldRenames.clear();
    g_Conversions->typeNameConversions.clear();
}

const SerializationConversions& GetSerializationConversions()
{
    return Conversions();
}
