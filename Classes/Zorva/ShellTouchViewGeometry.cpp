/*
 * Answers the touch table's questions about views from the main display and the views' own pixel
 * sizes, through one object without state.
 */
#include "Classes/Zorva/ShellTouchViewGeometry.h"

#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Platform/Shell/ShellWindow.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

const shell::View* ShellTouchViewGeometry::GetMainView() const
{
    // Looks the manager up without creating one; with no manager or no main display the answer is
    // null.
    const DisplayManager* manager = DisplayManager::InstanceIfExists();
    const DisplayConnection* main = manager != nullptr ? manager->mainDisplay() : nullptr;
    return main != nullptr ? main->view() : nullptr;
}

void ShellTouchViewGeometry::GetViewSize(const shell::View* view, float& outWidth, float& outHeight) const
{
    if (view == nullptr)
    {
        outWidth = outHeight = 0.0f;
        return;
    }
    // 1920 pixels at scale 2 are 960 points; a scale of zero or less counts as 1.
    const float scale = view->GetContentScale() > 0.0f ? view->GetContentScale() : 1.0f;
    outWidth = static_cast<float>(view->GetWidth()) / scale;
    outHeight = static_cast<float>(view->GetHeight()) / scale;
}

void ShellTouchViewGeometry::ConvertPoint(const shell::View*, const shell::View*, float&, float&) const {}

void InstallShellTouchViewGeometry()
{
    // Static, because the touch table is handed its address.
    static const ShellTouchViewGeometry s_Geometry;
    SetTouchViewGeometry(&s_Geometry);
    MarkSeamFilledByProduction("SetTouchViewGeometry");
}
