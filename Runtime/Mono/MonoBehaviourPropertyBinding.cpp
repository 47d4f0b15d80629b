#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>
#include <new>

namespace
{
MonoBehaviourPropertyBinding* g_Binding = nullptr;
constexpr float kEnableThreshold = 0.001f;
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const Object& component) const
{
    return static_cast<const MonoBehaviour&>(component).GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(Object& component, float value) const
{
    static_cast<MonoBehaviour&>(component).SetEnabled(value > kEnableThreshold || value < -kEnableThreshold);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const char* propertyPath, bool isObjectReferenceCurve) const
{
    return !isObjectReferenceCurve && propertyPath != nullptr && std::strcmp(propertyPath, "m_Enabled") == 0;
}

const MonoBehaviourPropertyBinding* GetMonoBehaviourPropertyBinding()
{
    return g_Binding;
}

void CreateMonoBehaviourPropertyBinding()
{
    if (g_Binding != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(MonoBehaviourPropertyBinding), kMemAnimation,
                                     alignof(MonoBehaviourPropertyBinding), "", 0);
    g_Binding = new (memory) MonoBehaviourPropertyBinding();
}

void DestroyMonoBehaviourPropertyBinding()
{
    if (g_Binding == nullptr)
        return;
    g_Binding->~MonoBehaviourPropertyBinding();
    FreeWithLabel(g_Binding, kMemAnimation);
    g_Binding = nullptr;
}
