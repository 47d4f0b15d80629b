/*
 * Swaps the texture on a widget while keeping the asset cache's user count balanced: one load is
 * matched by one unload.
 */
#include "Game/UI/Widgets/WidgetPicture.h"

#include "Game/Flow/AssetManager.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"

using Toolkit::UIToolkitTools;

void WidgetPicture::Load(Toolkit::UITextureWidget* widget, scripthost::ManagedString* name)
{
    if (!UIToolkitTools::IsPresent(widget))
        return;
    Release(widget, false);
    m_Texture = AssetManager::LoadAsset<ZorvaEngine::Texture>(name);
    widget->SetMainTexture(m_Texture);
}

void WidgetPicture::Release(Toolkit::UITextureWidget* widget, bool clearWidget)
{
    if (m_Texture == nullptr)
        return;
    // The member is cleared before the unload, so a second call returns early and cannot unload
    // the same texture twice.
    ZorvaEngine::Texture* released = m_Texture;
    m_Texture = nullptr;
    if (clearWidget && UIToolkitTools::IsPresent(widget) && widget->GetMainTexture() == released)
        widget->SetMainTexture(nullptr);
    AssetManager::UnloadAsset(released);
}
