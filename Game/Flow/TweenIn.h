#pragma once
// TweenIn: slides its object into place when it starts, from an offset over a duration.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class TweenIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TweenIn, ZorvaEngine::MonoBehaviour, "", "TweenIn")
  public:
    ZorvaEngine::Vector3 offset{0.0f, 0.0f, 0.0f};
    // Seconds.
    float duration = 0.5f;

    // A from-tween of the position: from where it is plus the offset to where it is.
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TweenIn>& c);
};
