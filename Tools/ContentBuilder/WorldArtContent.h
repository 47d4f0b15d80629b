#pragma once
// The slope world's generated art: plain shapes and colours drawn by code, so each world object reads as what it
// is without authored pixels. The step runs after the world's prefabs are made and dresses them in place:
//
// - the backdrop's cloud and far-hill materials and the scatterer's distant pine get soft-edged textures on the
//   alpha-blended world shader;
// - the sprite atlas's cells (the skiing forms' walking row and spinning row) are repainted as a skier on skis,
//   and the snowball, the jelly cube, the glider's wing, the mounts and the creatures get sheets of their own
//   in the same cell layout;
// - the placed objects that had no look of their own (rocks, trees, coins, stars, fences, doors, gates, the
//   sled stand, the hurdle ...) each get a child quad showing their cell of the world-object sheet.
//
// Painting is plain code without the engine (PaintWorldArtImage), so tests can look at the pixels.

#include "Tools/ContentBuilder/AtlasContent.h"

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// The world-object sheet: 512 x 512 pixels, eight columns and eight rows of 64 x 64 cells (each drawn in 32
// units a side).
inline constexpr int kWorldArtSheetWidth = 512;
inline constexpr int kWorldArtSheetHeight = 512;
inline constexpr int kWorldArtCell = 64;

// The scatterer's distant pines stand on a snow knoll: the quad's size in world units. The crest, where the
// pines stand, is the quad's centre (the scattered position, at the rider's height); the pines rise above it
// and the knoll's body reaches half the quad's height below.
inline constexpr float kDistantKnollWidth = 40.0f;
inline constexpr float kDistantKnollHeight = 320.0f;

// The images the step paints (RGBA, rows from the top).
enum class WorldArtImage
{
    Cloud,         // 128 x 64, a white soft-edged cloud
    FarHill,       // 128 x 128, pale blue hills with snowy tops over their body
    DistantPine,   // 128 x 1024, snowy pines on the crest of a snow knoll (kDistantKnoll...)
    SkierSheet,    // 128 x 64, the sprite atlas: a skier walking (top row) and spinning (second row)
    SkierPoses,    // 512 x 512, the skier's own sheet: 64 x 64 cells, a pose each (riding, poling, jumping,
                   // flying, landing, tucked, sliding on the belly, getting up, frozen, cheering, seated on a mount,
                   // head first in the snow, hanging from the glider)
    SnowballSheet, // 128 x 64, a rolling snowball
    JellySheet,    // 128 x 64, a wobbling green cube
    WingSheet,     // 128 x 64, a hang-glider wing
    SledSheet,     // 128 x 64, the sled mount's sled
    SerpentSheet,  // 128 x 64, eight cells of the serpent's scaled body
    WolfSheet,     // 128 x 64 each: the creatures, walking or flapping
    PenguinSheet,
    DucklingSheet,
    DuckSheet,
    BirdSheet,
    OwlSheet,
    BouncePad,     // 64 x 16, the bounce pad's striped mat
    AvalancheBand, // 256 x 64, the pursuing hazard's band of tumbling snow
    AvalancheHead, // 256 x 256, the pursuing hazard's head: a rolling cloud of snow
    WorldObjectSheet,
};
AtlasImage PaintWorldArtImage(WorldArtImage image);

// One placed object's look: the prefab, its cell in the world-object sheet (column, row) and the quad's size and
// centre relative to the prefab's origin, in world units.
struct WorldArtPlacement
{
    const char* prefab;
    int column, row;
    float width, height;
    float x, y;
};
const std::vector<WorldArtPlacement>& GetWorldArtPlacements();

// The class IDs of the objects the step adds to level 0's shared assets, in the order written.
const std::vector<int>& GetWorldArtAssetClasses();

// After the world objects, the placement content, the player forms and the ambient world are made.
bool AddWorldArtContent(ContentSession& session, ContentScripts& scripts, ContentFile& shared0,
                        const ContentFile& defaultResources);
