#pragma once
// UIAnimatedAlpha and UIAnimatedColor: hold a value that animation clips animate (a serialized field) and
// push it every frame (in Update, so the panel pass of the same frame sees it) into the widget and panel of
// their object, so that clip-driven fades and tints reach the toolkit's geometry.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIWidget;
class UIPanel;

class UIAnimatedAlpha : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIAnimatedAlpha, ZorvaEngine::MonoBehaviour, "Toolkit", "UIAnimatedAlpha")
  public:
    float alpha = 1.0f;
    UIWidget* targetWidget = nullptr;
    UIPanel* targetPanel = nullptr;

    void Awake();
    void Update();
    // The alpha into whichever of widget and panel exist (both when both do).
    void Apply();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIAnimatedAlpha>& c);
};

class UIAnimatedColor : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIAnimatedColor, ZorvaEngine::MonoBehaviour, "Toolkit", "UIAnimatedColor")
  public:
    ZorvaEngine::Color color = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    UIWidget* targetWidget = nullptr;

    void Awake();
    // The colour into the widget; nothing on an object without one.
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIAnimatedColor>& c);
};
} // namespace Toolkit
