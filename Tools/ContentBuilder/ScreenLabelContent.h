#pragma once
// What the screens of level 0 say in words: the captions of their buttons (under an icon button, or on a
// wide one), the titles of the screens that name nothing else, the main menu's title picture and its coin
// balance and best distance, the on and off looks of the music and sound toggles and the names on the
// language buttons; with the texts they show, in the three string tables. After the screens and their
// buttons are made, before the interface is dressed.

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// The classes of the objects the step adds to level 0 (in the order they are written), and of those it adds
// to level 0's shared assets.
const std::vector<int>& GetScreenLabelObjectClasses();
const std::vector<int>& GetScreenLabelAssetClasses();

bool AddScreenLabelContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
