#include "Classes/Zorva/ShellTouchViewGeometry.h"

#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Platform/Shell/ShellWindow.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

const void* ShellTouchViewGeometry::GetMainView() const
{
    const DisplayManager* manager = DisplayManager::InstanceIfExists();
    const DisplayConnection* main = manager != nullptr ? manager->mainDisplay() : nullptr;
    return main != nullptr ? static_cast<const void*>(main->view()) : nullptr;
}

void ShellTouchViewGeometry::GetViewSize(const void* view, float& outWidth, float& outHeight) const
{
    const shell::View* shellView = static_cast<const shell::View*>(view);
    if (shellView == nullptr)
    {
        outWidth = outHeight = 0.0f;
        return;
    }
    const float scale = shellView->GetContentScale() > 0.0f ? shellView->GetContentScale() : 1.0f;
    outWidth = static_cast<float>(shellView->GetWidth()) / scale;
    outHeight = static_cast<float>(shellView->GetHeight()) / scale;
}

void ShellTouchViewGeometry::ConvertPoint(const void*, const void*, float&, float&) const {}

void InstallShellTouchViewGeometry()
{
    static const ShellTouchViewGeometry s_Geometry;
    SetTouchViewGeometry(&s_Geometry);
    MarkSeamFilledByProduction("SetTouchViewGeometry");
}
