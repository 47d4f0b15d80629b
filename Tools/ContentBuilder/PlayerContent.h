#pragma once
// The player forms among level 0's shared assets: the plain skier the game-state manager spawns for a run, the
// skiing forms it changes into (knocked, wipeout, flip, belly slide, frozen and timed emote) and the forms they
// change into besides each other (the snowball, the jelly cube, the pile-drive) with the glider. Each skiing
// form is a prefab of its own: the motor, an audio source with its sound emitter, the Skier with the three
// surface effects, the form's behaviour (with the flame power-up) and a body child with an animated sprite on
// the slope world's sprite atlas; the timed-emote forms add an emote sprite child. The snowball rolls on its
// roller with the surface effects, a rolling loop whose volume follows its speed, a ball child (its rolling
// part and visual) and a trail line child; the jelly cube is a 2D rigid body with a box collider (its motor
// switched off, giving only its size) that throws a jelly debris prefab when it breaks; the pile-drive keeps a
// motor whose drag stops it; the glider flies on its glider flight and seats a rider prefab on its anchor. The
// forms' sounds are synthesised tones. Each form is listed in the resource directory under
// "player/<name, lower case>"; the skiing forms' snowball, jelly, debris and wipeout prefabs are the snowball,
// the jelly cube, its debris and the pile-drive.
//
// The objects, in the order they are written: the script assets, the forms' Sounds (each after its clip),
// then each skiing form's root (object, transform, motor, audio source, emitter, skier, form) followed by its
// body (object, transform, mesh filter, mesh renderer, sprite) and, on the timed-emote forms, its emote sprite
// (the same five); then the snowball, the jelly debris and the jelly cube, the pile-drive, the glider's rider
// and the glider, each root before its children.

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

// The forms the skiing forms change into besides each other (snowball, jelly cube, pile-drive) and the glider,
// in the order they are written after the skiing forms.
int GetTransformedFormCount();
const char* GetTransformedFormName(int index);
const char* GetTransformedFormClass(int index);
const char* GetTransformedFormResourcePath(int index);

// Objects the step adds to level 0's shared assets, and their classes in the order they are written.
int GetPlayerContentAssetCount();
const int* GetPlayerContentAssetClasses();

// After the slope world's atlases and presets, the effects (surface effects, flame power-up, snow burst) and
// the sound content (its source settings); mainData holds the resource directory.
bool AddPlayerContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0);
