#pragma once
// Services the game flow calls until their areas land:
// - StuntTrackerStandIn: the stunt tracker's start for a run (recorded), its current multiplier and its
//   multiplier step (default 1), which the multiplier booster raises and lowers (recorded).
// - TextWidgetStandIn: a label of the widget toolkit (its text), until the text widget lands.

#include "Game/Progress/UtcDateTime.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class StuntTrackerStandIn
{
  public:
    static void Activate();
    static int32_t GetMultiplier() { return s_Multiplier; }
    static void SetMultiplier(int32_t value) { s_Multiplier = value; }
    static int32_t GetMultiplierStep() { return s_MultiplierStep; }
    static void AddMultiplierStep(int32_t amount);
    static void ResetForTests() { s_MultiplierStep = 1; }

  private:
    static inline int32_t s_Multiplier = 0;
    static inline int32_t s_MultiplierStep = 1;
};

class TextWidgetStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TextWidgetStandIn, ZorvaEngine::MonoBehaviour, "", "TextWidgetStandIn")
  public:
    scripthost::ManagedString* text = nullptr;
    void SetText(scripthost::ManagedString* value) { text = value; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextWidgetStandIn>& c)
    {
        c.Field<&TextWidgetStandIn::text>("text").Method<&TextWidgetStandIn::SetText>("SetText");
    }
};
