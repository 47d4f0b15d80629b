#pragma once
// The in-run panels and the small front-end panels on level 0: on the run's screen the hazard warning (its
// indicator and icon) and the magnet's consumable button (its element with the button, gauge and quantity);
// the upgrade badge on the main menu; the name entry's keyboard with its name label on the result screen; the
// leaderboard screen (a hint screen, whose tab hint and hint material it gets) with its panel (board picture and
// title, the two tabs with their looks and touch boxes, the arrows, the scroll view with its grid, the sign-in prompt
// with its button, the busy and friends-only parts, the error text and the global tab's picture list) and the row
// prefab; and the prize list panel (its switched group, scroll view and content) on the run game's prize section
// prefab.

class ContentFile;
class ContentScripts;
class ContentSession;

// The objects the panels add to level 0 (new objects with their components, and the badge and the name entry
// on their screens' objects, which come last), and the assets they add to its shared assets (their scripts as
// first used and the row prefab).
constexpr int kLevelZeroPanelObjectCount = 122;
constexpr int kLevelZeroPanelAssetCount = 34;

// After the run, the world objects (the magnet) and the item store of level 0; the hint material takes the
// world's tinted transparent shader from the default resources.
bool AddPanelContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                     const ContentFile& defaultResources);
