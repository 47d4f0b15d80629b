#pragma once
// Small helpers the value controls and pointer responders share: presence, boxing a notification's argument,
// text tests and sending a change message that needs no receiver.

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>

namespace Toolkit::ValueControls
{
inline bool Present(ZorvaEngine::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

template <class T> scripthost::ManagedObject* Boxed(T value)
{
    return scripthost::Box(scripthost::registration::TypeOf<T>().klass, &value);
}

inline scripthost::ManagedString* Text(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

inline bool IsEmpty(scripthost::ManagedString* text)
{
    return text == nullptr || text->GetLength() == 0;
}

// Ordinal equality, none equal only to none.
inline bool SameText(scripthost::ManagedString* a, scripthost::ManagedString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return scripthost::StringToUtf8(a) == scripthost::StringToUtf8(b);
}

// The named message with its argument to the target, no receiver required; nothing without a target or a
// name.
inline void SendChangeMessage(ZorvaEngine::GameObject* target, scripthost::ManagedString* name,
                              scripthost::ManagedObject* argument)
{
    if (Present(target) && !IsEmpty(name))
        target->SendMessage(name, argument, ZorvaEngine::DontRequireReceiver);
}
} // namespace Toolkit::ValueControls
