#pragma once
// WidgetPicture: the picture a texture widget shows, loaded by resource name through the asset cache (each
// load counts one user of the texture) and given back exactly once, so large pictures stay in memory only
// while a widget shows them. A second load gives back the first picture before it takes the new one.

#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace Toolkit
{
class UITextureWidget;
}

class WidgetPicture
{
  public:
    // Gives back the picture held, then puts the named texture on the widget (none for an empty or unknown
    // name, which leaves the widget without a texture). Nothing without a widget.
    void Load(Toolkit::UITextureWidget* widget, scripthost::ManagedString* name);
    // Gives the picture back once. With `clearWidget`, a widget that still shows it lets go of it; otherwise
    // the widget keeps its reference.
    void Release(Toolkit::UITextureWidget* widget, bool clearWidget);
    // Holds a texture the caller loaded through the asset cache (its user passes here); the one held before
    // must have been given back.
    void Adopt(ZorvaEngine::Texture* texture) { m_Texture = texture; }
    ZorvaEngine::Texture* Get() const { return m_Texture; }

  private:
    ZorvaEngine::Texture* m_Texture = nullptr;
};
