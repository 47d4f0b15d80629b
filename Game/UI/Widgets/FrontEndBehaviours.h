#pragma once
// Three small behaviours that front-end scenes place on their objects, each without state beyond its fields:
// - VersionLabel: at start writes "<short version>(<build version>)" into the text label on its object, the
//   two strings read from the application-version plugin (either may be missing: it then adds nothing);
// - RenderQueueOverride: at start sets the render queue of its renderer's material; reading the renderer's
//   material gives the renderer its own copy, so other renderers sharing the material asset keep theirs;
// - EmptyBehaviour: a behaviour that does nothing (scenes use it as a marker).
// The mode tab of the leaderboard's tab row lives with the leaderboard panel (Game/UI/Panels/ModeTab.h).

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <optional>
#include <string>

class VersionLabel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(VersionLabel, ZorvaEngine::MonoBehaviour, "", "VersionLabel")
  public:
    // The label's text for the two versions: "2.1(57)" for 2.1 and 57, no spaces; a missing one is empty.
    static std::string Compose(const std::optional<std::string>& shortVersion,
                               const std::optional<std::string>& buildVersion);
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<VersionLabel>& c);
};

class RenderQueueOverride : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RenderQueueOverride, ZorvaEngine::MonoBehaviour, "", "RenderQueueOverride")
  public:
    // ---- Serialized ----
    int32_t renderQueue = 0;

    // Nothing on an object without a renderer.
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RenderQueueOverride>& c);
};

class EmptyBehaviour : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(EmptyBehaviour, ZorvaEngine::MonoBehaviour, "", "EmptyBehaviour")
  public:
    void Start() {}
    void Update() {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<EmptyBehaviour>& c);
};

void DeclareFrontEndBehaviourScriptClasses(scripthost::ModuleBuilder& m);
