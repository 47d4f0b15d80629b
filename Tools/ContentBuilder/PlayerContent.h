#pragma once
// The skiing player forms among level 0's shared assets: the plain skier the game-state manager spawns for a
// run, and the forms it changes into (knocked, wipeout, flip, belly slide, frozen and timed emote). Each form
// is a prefab of its own: the motor, an audio source with its sound emitter, the Skier with the three surface
// effects, the form's behaviour (with the flame power-up) and a body child with an animated sprite on the
// slope world's sprite atlas; the timed-emote forms add an emote sprite child. The forms' sounds are
// synthesised tones. Each form is listed in the resource directory under "player/<name, lower case>".
//
// The objects, in the order they are written: the script assets as they are first used, the forms' Sounds
// (each after its clip), then each form's root (object, transform, motor, audio source, emitter, skier,
// form) followed by its body (object, transform, mesh filter, mesh renderer, sprite) and, on the timed-emote
// forms, its emote sprite (the same five).

class ContentFile;
class ContentScripts;
class ContentSession;

// The resource path of the skier the game-state manager spawns.
inline constexpr const char* kSkierResourcePath = "player/skier";

// The form prefabs' names, the plain skier first.
int GetSkiingFormCount();
const char* GetSkiingFormName(int index);
const char* GetSkiingFormClass(int index);
// The resource path of a form ("player/knocked skier").
const char* GetSkiingFormResourcePath(int index);

// Objects the step adds to level 0's shared assets, and their classes in the order they are written.
int GetPlayerContentAssetCount();
const int* GetPlayerContentAssetClasses();

// After the slope world's atlases and presets, the effects (surface effects, flame power-up, snow burst) and
// the sound content (its source settings); mainData holds the resource directory.
bool AddPlayerContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0);
