#pragma once
// The front end's widgets in level 0: the language settings, a hierarchy under an interface root that
// holds the language's name as a localised label (its scene text is its key) between a previous and a next
// button, with the language selector stepping through the shipped languages. It is stored switched off:
// the settings screen shows it.

class ContentFile;
class ContentScripts;
class ContentSession;

inline constexpr const char* kLanguageSettingsName = "Language Settings";
// What the language settings add: to level 0 the root (object, transform, interface root, selector), the
// panel (three), the name label (four) and the two buttons (five each: object, transform, label, box
// collider, button); to its shared assets one script asset per class used.
inline constexpr int kLanguageSettingsObjectCount = 4 + 3 + 4 + 2 * 5;
inline constexpr int kLanguageSettingsScriptCount = 6;
// The string-table key of each language's own name, the label's scene text.
inline constexpr const char* kLanguageNameKey = "LANGUAGE_NAME";

// After the fonts: shared0 holds the interface fonts, the scripts go there; the objects go into level0.
bool AddWidgetContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
