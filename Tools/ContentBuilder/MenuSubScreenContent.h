#pragma once
// The main menu's two sub-screens on level 0, under the interface root on panels of their own: the "Content
// Screen" (a content collection screen with its grid parent, on the shared priced tile prefab) and the "Theme
// Screen" (a theme picker with its preview camera, its large tile and a row of one tile per theme but the
// selected one). The tiles' pictures copy one shared material over the toolkit's texture shader. The main
// menu's toggles open them (its first and second screen) and they share its toggle group; their dialog texts
// join the string tables. After the shop and the world's art, before the interface dressing.

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

namespace menusubscreencontent
{
inline constexpr const char* kContentScreenName = "Content Screen";
inline constexpr const char* kThemeScreenName = "Theme Screen";
inline constexpr const char* kContentTilePrefabName = "Content Tile";
inline constexpr const char* kPictureMaterialName = "Choice Picture";
inline constexpr const char* kPreviewCameraName = "Theme Preview Camera";
inline constexpr const char* kSelectedThemeTileName = "Selected Theme";
// The row's tiles are named so, counted from 1.
inline constexpr const char* kThemeTilePrefix = "Theme Tile ";
} // namespace menusubscreencontent

// The classes of the objects the step adds to level 0 and to its shared assets, in the order written (known
// once the step has run).
const std::vector<int>& GetMenuSubScreenObjectClasses();
const std::vector<int>& GetMenuSubScreenAssetClasses();

// The shader files hold the toolkit's texture shader.
bool AddMenuSubScreenContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0,
                             ContentFile& shared0, const std::vector<const ContentFile*>& shaderFiles);
