#pragma once
// The game's sound content on level 0: the sound manager with its effects and voice sources, the shared
// source settings of positioned sounds, the Sounds with synthesised clips, the menu's looping music track,
// the run's sequenced music track and the voice commentator with its line groups.

class ContentFile;
class ContentScripts;
class ContentSession;
class MonoScript;
class Sound;
struct SynthesisedSoundDescription;

// The Sounds the content makes (each with its clip): two effects, the menu loop, the run's four pieces and
// two lines for each of the commentator's eighteen groups.
inline constexpr int kLevelZeroSoundCount = 2 + 1 + 4 + 2 * 18;

// A Sound asset named as the description over its synthesised clip, both added to the file (the clip first);
// null when either cannot be made. soundScript is the "Sound" class's script asset.
Sound* AddSynthesisedSound(ContentSession& session, ContentScripts& scripts, ContentFile& file, MonoScript& soundScript,
                           const SynthesisedSoundDescription& description);

// level0 and shared0 are level 0's scene and shared-assets files.
bool AddSoundContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
