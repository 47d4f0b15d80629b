#pragma once
// The built-in GUI skin "GameSkin/GameSkin.guiskin" (object 11000 of the default resources): a GUISkin behaviour
// of the engine's script asset "GUISkin" (12001) whose 20 styles draw over the generated textures 11001 to
// 11026 (box, button, toggle, slider, scroll bar, window and text field looks), with their borders, margins,
// paddings, fixed sizes and stretch flags. Light text on the dark flat-shaded looks; the font is the default
// one (the built-in "Arial.ttf").

class ContentFile;
class ContentScripts;
class ContentSession;

// Adds the skin to the default resources, which must hold the textures and the script asset already. False
// when the script host cannot bind the skin's class.
bool AddBuiltinGUISkin(ContentSession& session, ContentScripts& scripts, ContentFile& defaultResources);
