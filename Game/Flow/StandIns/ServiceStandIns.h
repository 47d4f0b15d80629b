#pragma once
// Services the game flow calls until their areas land:
// - StuntTrackerStandIn: the stunt tracker's start for a run (recorded) and its current multiplier.
// - NetworkTimeStandIn: the network clock as a test clock: the corrected current time and the time of the last
//   synchronisation, both set by the caller (a device without network time has never synchronised).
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

  private:
    static inline int32_t s_Multiplier = 0;
};

class NetworkTimeStandIn
{
  public:
    static Tumblecrest::DateTime Now() { return s_Now; }
    static Tumblecrest::DateTime LastSynchronisation() { return s_LastSync; }
    static void Set(Tumblecrest::DateTime now, Tumblecrest::DateTime lastSynchronisation)
    {
        s_Now = now;
        s_LastSync = lastSynchronisation;
    }
    static void Reset() { Set({}, {}); }

  private:
    static inline Tumblecrest::DateTime s_Now{};
    static inline Tumblecrest::DateTime s_LastSync{};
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
