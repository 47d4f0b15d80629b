/*
 * Records the skier's calls in the call log and registers its script class. SetInput also stores
 * its value, and Freeze is the one call that goes on to act, handing over to ChangeForm.
 */
#include "Game/Flow/StandIns/WorldStandIns.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::string ObjectName(ZorvaEngine::Object* object)
{
    return flowtext::IsLive(object) ? flowtext::Utf8(object->get_name()) : std::string("null");
}

} // namespace

void SkierStandIn::SetInput(float value)
{
    input = value;
    char line[64];
    // %g drops trailing zeros, so 0.5 logs as "Skier.SetInput 0.5".
    std::snprintf(line, sizeof(line), "Skier.SetInput %g", value);
    StandInCallLog::Record(line);
}

void SkierStandIn::ReceiveGift(scripthost::ManagedObject* gift, bool taken)
{
    // Only the flag is logged; the gift itself leaves no trace in the line.
    StandInCallLog::Record(std::string("Skier.ReceiveGift ") + (taken ? "true" : "false"));
}

void SkierStandIn::TakeHit(float speedLoss, int32_t flags)
{
    char line[64];
    std::snprintf(line, sizeof(line), "Skier.TakeHit %g %d", speedLoss, flags);
    StandInCallLog::Record(line);
}

bool SkierStandIn::Freeze()
{
    // Logged before the check, so a call without a live frozenForm shows in the log although it
    // answers false.
    StandInCallLog::Record("Skier.Freeze");
    if (!flowtext::IsLive(frozenForm))
        return false;
    ZorvaEngine::Transform* t = get_transform();
    // The change is asked for at the skier's current position and rotation, and Freeze succeeds
    // only if ChangeForm returns something other than null.
    return ChangeForm(frozenForm, t->get_position(), t->get_rotation(), false, ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f),
                      nullptr, false, false) != nullptr;
}

void SkierStandIn::DespawnAll()
{
    StandInCallLog::Record("Skier.DespawnAll");
}

void SkierStandIn::DeclareScriptMembers(scripthost::ClassBuilder<SkierStandIn>& c)
{
    c.Field<&SkierStandIn::input>("input", scripthost::kFieldPrivate)
        .Field<&SkierStandIn::jumpSpeedMin>("jumpSpeedMin")
        .Field<&SkierStandIn::jumpSpeedMax>("jumpSpeedMax")
        .Field<&SkierStandIn::frozenForm>("frozenForm");
}

void DeclareWorldStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SkierStandIn>();
}
