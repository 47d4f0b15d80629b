#pragma once
// The game flow's content: the string tables of the game's three shipped languages (English, French and
// Arabic), stored with level 0's shared assets and listed in the resource directory under
// "Strings/<language>", and level 0's game-flow object with the language manager, the asset manager and the
// rank tracker (its rank steps and rewards). The English and French texts also make the widget toolkit's
// language files: text assets named after their language and listed under that name.

#include <utility>
#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// Key and text pairs of a string table.
using StringTableTexts = std::vector<std::pair<const char*, const char*>>;

// mainData holds the resource directory; level0 and shared0 are level 0's scene and shared-assets files.
bool AddFlowContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& level0,
                    ContentFile& shared0);
// The toolkit's language files of the two languages, in level 0's shared assets (English, then French).
bool AddLanguageFiles(ContentSession& session, ContentFile& mainData, ContentFile& shared0);

// Appends the texts to the string tables of the file ("English", "French" and "Arabic", in that order of the
// arguments), after each table's own; false when a table is missing.
bool AppendStringTableTexts(ContentFile& shared0, const StringTableTexts& english, const StringTableTexts& french,
                            const StringTableTexts& arabic);
