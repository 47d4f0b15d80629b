/*
 * Connects animation curves to MonoBehaviour values by forwarding reads, writes and binding
 * requests to whatever GetMonoBehaviourPropertyBinding returns at that moment. One file-local
 * adapter without state of its own is registered with the generic binding code under a class ID
 * and a binding kind. Without a property binding, reads give 0, writes are dropped and nothing
 * binds.
 */
#include "Runtime/Animation/Binding/MonoBehaviourAnimationBinding.h"

#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

namespace
{
MonoBehaviourAnimationBinding g_Adapter;

// The class check must come before the static_cast, which checks nothing itself; a null or
// unrelated target gives null, which the callers test.
MonoBehaviour* TargetBehaviour(Object* target)
{
    return target != nullptr && target->IsDerivedFrom(MonoBehaviourAnimationBinding::kBehaviourClassID)
               ? static_cast<MonoBehaviour*>(target)
               : nullptr;
}
} // namespace

float MonoBehaviourAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
    MonoBehaviour* behaviour = TargetBehaviour(bound.targetObject);
    return binding != nullptr && behaviour != nullptr ? binding->GetFloatValue(*behaviour) : 0.0f;
}

void MonoBehaviourAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
    if (MonoBehaviour* behaviour = TargetBehaviour(bound.targetObject); binding != nullptr && behaviour != nullptr)
        binding->SetFloatValue(*behaviour, value);
}

bool MonoBehaviourAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve,
                                                    GenericBinding& outBinding) const
{
    const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
    if (binding == nullptr || !binding->GenerateBinding(attribute.c_str(), isPPtrCurve))
        return false;
    // Reached only on success, so a refused attribute leaves outBinding untouched; no other field
    // is set here.
    outBinding.attribute = ComputeCRC32(attribute.c_str(), attribute.size());
    return true;
}

int MonoBehaviourAnimationBinding::BindValue(Object& target, const GenericBinding&, BoundCurve&) const
{
    const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
    if (binding == nullptr || TargetBehaviour(&target) == nullptr)
        return kBindResultUnbound;
    // The property binding picks the value kind; neither the GenericBinding nor the BoundCurve is
    // consulted or changed.
    return binding->GetBoundValueKind();
}

void RegisterMonoBehaviourAnimationBinding()
{
    RegisterGenericAnimationBinding(MonoBehaviourAnimationBinding::kBehaviourClassID,
                                    MonoBehaviourAnimationBinding::kBindingKind, &g_Adapter);
}

void UnregisterMonoBehaviourAnimationBinding()
{
    // Passes the same kind and adapter address as the registration, but no class ID.
    UnregisterGenericAnimationBinding(MonoBehaviourAnimationBinding::kBindingKind, &g_Adapter);
}
