#pragma once
// The shop's drawn art, in one style: shapes filled with a light-to-dark shade of their colour and edged with a
// dark outline, sampled sixteen times per pixel. The items' pictures (the textures a tile or the item panel
// loads by an item's picture name) are resources of the built-in bundle that the asset cache searches, in its
// standard and high-resolution variants; the tiles' two card looks (the badge sprites) are drawn into the
// game's interface atlas.

#include "Tools/ContentBuilder/AtlasContent.h"

#include <string>
#include <vector>

class ContentFile;
class ContentSession;

namespace shopart
{
// The items' picture names (Item.IconName) and the fallback picture's name.
inline constexpr const char* kClassicSkierPicture = "Classic Skier";
inline constexpr const char* kAlpinePicture = "Alpine Day";
inline constexpr const char* kNightPicture = "Starry Night";
inline constexpr const char* kSpeedPicture = "Speed Upgrade";
inline constexpr const char* kMagnetPicture = "Magnet Pack";
inline constexpr const char* kMysteryBoxPicture = "Mystery Box";
inline constexpr const char* kCoinPackPicture = "Coin Pack";
inline constexpr const char* kGemPackPicture = "Gem Pack";
// The picture of a rank's badge (the rank-up card shows it).
inline constexpr const char* kRankBadgePicture = "Rank Badge";
// The string-table keys of the mystery box's prizes' names (the shop's tables hold their texts).
inline constexpr const char* kCoinPrizeKey = "PRIZE_COINS";
inline constexpr const char* kMagnetPrizeKey = "PRIZE_MAGNET";
inline constexpr const char* kBoostPrizeKey = "PRIZE_BOOST";
// The built-in bundle whose resources the asset cache loads pictures from.
inline constexpr const char* kPictureBundle = "Winter";
// A picture's side in pixels in the standard variant (the high-resolution one is twice as large): the size a
// tile shows it at (the texture named by the picture name with the picture suffix), and the size of the
// texture named by the picture name alone, which the item panel and the menus show larger.
inline constexpr int kPictureSize = 128;
inline constexpr int kLargePictureSize = 160;

struct PictureTexture
{
    std::string name;
    int size; // standard variant
};
// Every picture texture the builder draws: each item's two and the fallback picture.
std::vector<PictureTexture> PictureTextures();
// The picture of a texture name at size × size pixels; false for a name it does not draw.
bool PaintPicture(const std::string& textureName, int size, AtlasImage* image);
// The interface sprite of that name when the shop draws it (the card looks); false otherwise.
bool PaintShopSprite(const std::string& name, AtlasImage* image);
} // namespace shopart

// Adds every picture in both variants to level 0's shared assets, listed with mainData's resource manager as
// the built-in bundle's resources. False when a texture cannot be made.
bool AddItemPictures(ContentSession& session, ContentFile& mainData, ContentFile& shared0);
