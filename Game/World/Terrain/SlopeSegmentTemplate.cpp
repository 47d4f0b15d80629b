/*
 * Exposes a segment template's tuning fields to the script host and turns its managed kind text
 * into a UTF-8 string for native callers.
 */
#include "Game/World/Terrain/SlopeSegmentTemplate.h"

#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainConstants.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

std::string SlopeSegmentTemplate::GetKind() const
{
    // Only a null kind takes the default; text that is set is converted as it stands, without a
    // check against known kinds.
    return kind != nullptr ? terraintext::Utf8(kind) : std::string(GameConstants::kDefaultSegmentKind);
}

void SlopeSegmentTemplate::DeclareScriptMembers(scripthost::ClassBuilder<SlopeSegmentTemplate>& c)
{
    using S = SlopeSegmentTemplate;
    // The strings are the names the script side sees, so renaming a C++ member must leave them
    // unchanged. GetKind is not declared and stays native.
    c.Field<&S::kind>("kind")
        .Field<&S::placementSet>("placementSet")
        .Field<&S::preview>("preview")
        .Field<&S::weight>("weight")
        .Field<&S::minDistance>("minDistance")
        .Field<&S::span>("span")
        .Field<&S::minSteps>("minSteps")
        .Field<&S::maxSteps>("maxSteps")
        .Field<&S::minHeight>("minHeight")
        .Field<&S::maxHeight>("maxHeight")
        .Field<&S::sweepDegrees>("sweepDegrees")
        .Field<&S::phaseDegrees>("phaseDegrees")
        .Field<&S::spawnFlags>("spawnFlags")
        .Field<&S::blocksPlacement>("blocksPlacement")
        .Method<&S::IsEligible>("IsEligible");
}
