#pragma once
// The slope core's fixed texts, in the game's constants table (the GameConstants namespace of
// Game/Flow/GameConstants.h; this area sits below the game flow, so its entries live here and join the
// same table).

namespace GameConstants
{
// --- Terrain worlds -----------------------------------------------------------------------------------------
// The chunk objects a terrain world makes once at wake and reuses.
inline constexpr const char* kTerrainChunkObjectName = "TerrainChunk";
inline constexpr const char* kTerrainRimObjectName = "TerrainRim";
// The render layer of every chunk object (looked up by name; the default layer when the data has none).
inline constexpr const char* kTerrainRenderLayerName = "Terrain";
// Followed by the layer's name.
inline constexpr const char* kDuplicateTerrainWorldError = "A terrain world already holds layer ";
// A world whose layer setting lies outside the four layers, followed by the value.
inline constexpr const char* kTerrainLayerOutOfRangeError = "Terrain world layer out of range: ";
// The segment kind of a template whose data names none.
inline constexpr const char* kDefaultSegmentKind = "Slope";
// A point sweep from a start on the point itself.
inline constexpr const char* kZeroLengthPointSweepError = "GeometryUtils.SweepCirclePoint: the point lies at the "
                                                          "circle's start; no contact";
} // namespace GameConstants
