/*
 * Resets and shares the native content record. The image is held as an instance ID and looked up
 * on every GetImage call, so no texture pointer is kept between uses.
 */
#include "Runtime/IMGUI/GUIContent.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Texture.h"

void NativeGUIContent::Clear()
{
    text.Borrow(nullptr, 0);
    tooltip.Borrow(nullptr, 0);
    image = 0;
}

Texture* NativeGUIContent::GetImage() const
{
    return image != 0 ? PPtr<Texture>(image).Resolve() : nullptr;
}

NativeGUIContent& GetSharedNativeGUIContent()
{
    static NativeGUIContent content;
    return content;
}

void ReportNullGUIContent()
{
    WarningString("GUIContent is null. Use GUIContent.none.");
}
