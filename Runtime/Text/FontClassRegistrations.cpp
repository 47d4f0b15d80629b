/*
 * Hands the class registration lists one entry per text class: its class ID, the function that
 * registers it, and optional class-wide start-up and clean-up callbacks, with null where a class
 * has none.
 */
#include "Runtime/Text/FontClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFreeType.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"

void ProvideTextClassRegistrations()
{
    // These callbacks are free functions acting on state shared by all fonts: the FreeType library
    // and the system font lists.
    ProvideClassRegistration(Font::kClassID, &Font::RegisterClass, &InitializeDynamicFonts, nullptr,
                             &CleanupDynamicFonts);
    ProvideClassRegistration(TextMesh::kClassID, &TextMesh::RegisterClass, &TextMesh::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(GUIElement::kClassID, &GUIElement::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(GUILayer::kClassID, &GUILayer::RegisterClass, &GUILayer::InitializeClass, nullptr,
                             &GUILayer::CleanupClass);
    ProvideClassRegistration(GUIText::kClassID, &GUIText::RegisterClass, nullptr, nullptr, nullptr);
}
