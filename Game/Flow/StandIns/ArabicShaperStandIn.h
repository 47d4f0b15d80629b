#pragma once
// ArabicShaperStandIn: the Arabic text shaper's entry, until the front end's shaper lands; the text comes
// back unchanged.

#include "Platform/ScriptHost/ManagedTypes.h"

class ArabicShaperStandIn
{
  public:
    static scripthost::ManagedString* Shape(scripthost::ManagedString* text) { return text; }
};
