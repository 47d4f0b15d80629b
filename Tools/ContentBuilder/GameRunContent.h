#pragma once
// The game's run on level 0 and the boot scene on level 1. Level 0 gains the game-state manager with its
// screens (the menu manager and its screen stack; the main menu with its intro, pictures, sub-screen toggles,
// sound and music toggles and its store, web, content, game-network and language buttons; the first-run
// tutorial with its page and dot prefabs, which the menu manager shows first until it is completed; the run's
// screen being the notification banner with the collection banner, the goal banner and the reward message;
// the collection screen with its day-tile prefab and last day's tile), background set, start and marker
// prefabs and music; the tip manager with its trigger
// templates (two tips and the twelve hint counters) and hint panel; the daily
// reward with its gift (whose pieces are collection-slot prefabs) and its rewards (coin packs); the main camera's
// follow camera; and the distance-marker prefabs. Level 1 gains the boot screen (with its voice line) and the ready
// signal; the boot screen's intro loads level 0 by its scene name.

class ContentFile;
class ContentScripts;
class ContentSession;

// Assets the run adds to level 0's shared assets (its scripts as they are first used and its prefabs).
constexpr int kLevelZeroRunAssetCount = 381;

// The farthest the follow camera stands behind its focus in a run (its framing with the avalanche near and the
// slope ahead rising): the terrain worlds keep that view's width of slope built (TerrainContent).
constexpr float kFollowCameraWidestDistance = 40.0f;

// After the flow and sound content of level 0 (the manager takes its music from there).
bool AddRunContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
bool AddBootSceneContent(ContentSession& session, ContentScripts& scripts, ContentFile& level1, ContentFile& shared1);

class GameObject;
class PrizeContentsPopup;
class PrizeTierSection;
class TransitionGroup;
namespace runcontent
{
class RunBuilder;
}

// The parts of a prize contents pop-up on its object (in the level): its group, the section prefab and the
// sections' spacing, the sections' parent, and the featured prize's name, description and picture. False when
// a part cannot be made.
bool AddPrizeContentsParts(runcontent::RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& contents,
                           PrizeContentsPopup& popup, TransitionGroup& group, PrizeTierSection& section);
