#pragma once
// GoPathPreview: a behaviour that shows a path through its nodes as debug lines in the editor's scene view.
// The player never calls OnDrawGizmos, and the gizmo calls draw nothing there.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class GoPathPreview : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GoPathPreview, ZorvaEngine::MonoBehaviour, "", "GoPathPreview")
  public:
    // Unless hidden: the path through `nodes` (straight lines not forced) in `pathColor`, `segments` lines
    // per node.
    void OnDrawGizmos();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GoPathPreview>& c);

    scripthost::ManagedString* pathName = nullptr;
    std::vector<ZorvaEngine::Vector3> nodes{ZorvaEngine::Vector3(), ZorvaEngine::Vector3()};
    ZorvaEngine::Color pathColor = ZorvaEngine::Color::get_magenta();
    bool hidden = false;
    int32_t segments = 50;
};
