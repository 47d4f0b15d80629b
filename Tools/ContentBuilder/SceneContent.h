#pragma once
// The scenes of the build, described in code: per level a list of game objects with their transforms (and,
// as component classes land, their other components). The builder makes them in memory and adds them to
// the level's file.

#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class ContentFile;
class ContentSession;

// One game object of a scene. Objects are listed parents first; parent is the index of an earlier entry,
// -1 for a root.
struct SceneObjectDescription
{
    const char* name;
    int parent;
    Vector3f localPosition;
    Vector3f localEulerDegrees; // applied in the engine's Euler order
    Vector3f localScale;
    uint16_t tag;   // index into the tag manager's tags (0 "Untagged")
    uint32_t layer; // 0..31
    bool active;
    bool hasCamera = false;           // a Camera component after the Transform
    bool hasAudioListener = false;    // an AudioListener component after the camera
    bool hasDirectionalLight = false; // a directional Light component after the Transform
};

struct SceneDescription
{
    const SceneObjectDescription* objects;
    size_t count;
};

// Level 0 ("mainData") and the further levels; null past the last level.
const SceneDescription* GetSceneDescription(int levelIndex);

// Makes the scene's game objects (each game object followed by its components, parents before children)
// and adds them to the file. False when a class the scene needs cannot be made.
bool AddSceneObjects(ContentSession& session, const SceneDescription& scene, ContentFile& file);

// The tween runner's game object, which every level holds: "TweenRunner" with its Transform and the
// TweenRunner behaviour of the game's module, whose script asset goes into the level's shared assets file.
bool AddTweenRunnerObject(ContentSession& session, ContentFile& levelFile, ContentFile& sharedFile);
