#pragma once
// The run's score displays and the record screen's parts on level 0: on the run's screen the trick and score
// display (score, trick name and trick points labels), the multiplier bar (its switched group with the badge
// and label, the bar's back, the slider with its fill) and the multiplier badge (its switched group with the
// badge, label and maximum caption), and the next-score target (label, portrait with frame and placeholder,
// its picture list); on the main menu the sign-out button (its switched group and button); on the result
// screen (the record screen) its picture list, the two leaderboard entry panels (mode 0 the local record,
// mode 1 the platform player, each with its switched group, name, score, portrait, frame and placeholder)
// and the continue button. After the panels. The version label is not placed: off the device the
// application-version natives are not registered, and its start would raise on every boot of the level in
// the tools and tests.

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// The classes of the objects the step adds to level 0, in the order they are written (new objects with
// their components, then the components added to the result screen's object), and of the script assets it
// adds to level 0's shared assets.
const std::vector<int>& GetScoreHudObjectClasses();
const std::vector<int>& GetScoreHudAssetClasses();

bool AddScoreHudContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
