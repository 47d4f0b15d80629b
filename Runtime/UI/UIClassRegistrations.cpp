/*
 * Offers the three UI classes to the class registration lists with their set-up and clean-up
 * functions, and fills the module registry's UI slot.
 */
#include "Runtime/UI/UIClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIRenderer.h"

void RegisterUIModuleClasses()
{
    UI::UIRenderer::RegisterClass();
    UI::Canvas::RegisterClass();
    UI::RectTransform::RegisterClass();
}

// Empty, but SetBuiltinModule is given its address as the second function of the pair.
void RegisterUIModuleInternalCalls() {}

void ProvideUIClassRegistrations()
{
    // UIRenderer has no clean-up function to pass; the other two give theirs as the last argument.
    ProvideClassRegistration(UI::UIRenderer::kClassID, &UI::UIRenderer::RegisterClass, &UI::UIRenderer::InitializeClass,
                             nullptr, nullptr);
    ProvideClassRegistration(UI::Canvas::kClassID, &UI::Canvas::RegisterClass, &UI::Canvas::InitializeClass, nullptr,
                             &UI::Canvas::CleanupClass);
    ProvideClassRegistration(UI::RectTransform::kClassID, &UI::RectTransform::RegisterClass,
                             &UI::RectTransform::InitializeClass, nullptr, &UI::RectTransform::CleanupClass);
    SetBuiltinModule(kBuiltinModuleUI, &RegisterUIModuleClasses, &RegisterUIModuleInternalCalls);
}
