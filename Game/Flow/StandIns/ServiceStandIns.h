#pragma once
// Services the game flow calls until their areas land:
// - TextWidgetStandIn: a label of the widget toolkit (its text), until the text widget lands.

#include "Game/Progress/UtcDateTime.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/StandInDeclaration.h"

#include <cstdint>

// The stand-in in the wiring report, until its subsystem replaces this file.
inline const ZorvaEngine::StandInDeclaration kTextWidgetStandInDeclaration("TextWidgetStandIn", "Game/Flow");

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
