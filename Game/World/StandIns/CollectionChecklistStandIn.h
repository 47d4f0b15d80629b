#pragma once
// CollectionChecklistStandIn: the collection checklist of the game flow until it is built: a checklist
// collectable reports its label, which the stand-in records in the stand-ins' call log
// ("CollectionChecklist.Report <label>") instead of ticking entries and showing a banner.

#include "Game/Flow/FlowText.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Runtime/ScriptInterface/StandInDeclaration.h"

// The stand-in in the wiring report, until its subsystem replaces this file.
inline const ZorvaEngine::StandInDeclaration kCollectionChecklistStandInDeclaration("CollectionChecklistStandIn",
                                                                                    "Game/World");

class CollectionChecklistStandIn
{
  public:
    static void Report(scripthost::ManagedString* label)
    {
        StandInCallLog::Record("CollectionChecklist.Report " + flowtext::Utf8(label));
    }
};
