#pragma once
// ListCentering: snaps a scrolling list to one of its rows. It sits on the object whose children are the rows,
// below a toolkit scroll area. When the player lets go of a drag (once the first recentring has looked the
// scroll area up and installed its drag-finished callbacks), or when its owner asks, the row nearest to the
// centre of the visible region (allowing for the momentum the list still has) or a requested row is sprung to
// the centre; the owner hears which row is now centred and, through `onFinished`, when the spring comes to
// rest. It has no start or enable handler: it acts only when Recenter runs.
//
// CenterOnClick: the row's companion. A click centres the list on the row, or on the row's `target` when one
// is set (the shop list sends a section header to the first item of its section this way).
// Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <functional>

namespace Toolkit
{
class UIScrollArea;
}

class ListCentering : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ListCentering, ZorvaEngine::MonoBehaviour, "", "ListCentering")
  public:
    using Callback = std::function<void(ZorvaEngine::GameObject*)>;
    // The two literal pieces of the warning logged when no scroll area lies above the list.
    static constexpr const char* kMissingAreaMiddle = " needs a ";
    static constexpr const char* kMissingAreaTail = " on itself or a parent";

    // Run with `centeredObject` when a spring move started by Recenter comes to rest; set by the owner.
    Callback onFinished;
    // ---- Serialized, in order ----
    Toolkit::UIScrollArea* scrollArea = nullptr;
    ZorvaEngine::GameObject* centeredObject = nullptr;
    // Run with the new `centeredObject` when it changes to another object.
    Callback onCentered;
    float springStrength = 8.0f;

    // Centres on the target, or on the nearest active row when it is null.
    void Recenter(ZorvaEngine::Transform* target);
    ZorvaEngine::GameObject* GetCenteredObject() const { return centeredObject; }
    void OnDragFinished();
    void OnSpringFinished();

    static void DeclareScriptMembers(scripthost::ClassBuilder<ListCentering>& c);
};

class CenterOnClick : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CenterOnClick, ZorvaEngine::MonoBehaviour, "", "CenterOnClick")
  public:
    // ---- Serialized, in order ----
    ListCentering* centering = nullptr;
    // Centred instead of this row when set.
    ZorvaEngine::Transform* target = nullptr;

    void Start();
    // The toolkit's click notification.
    void OnActivated();

    static void DeclareScriptMembers(scripthost::ClassBuilder<CenterOnClick>& c);
};

void DeclareListCenteringScriptClasses(scripthost::ModuleBuilder& m);
