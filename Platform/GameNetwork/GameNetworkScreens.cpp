#include "Platform/GameNetwork/GameNetworkScreens.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace gamenet
{
namespace
{
struct Colour
{
    uint8_t r, g, b;
};

constexpr Colour kBackground{237, 239, 243};
constexpr Colour kBar{255, 255, 255};
constexpr Colour kRule{200, 204, 210};
constexpr Colour kCard{255, 255, 255};
constexpr Colour kInk{28, 31, 38};
constexpr Colour kMuted{110, 116, 128};
constexpr Colour kAccent{47, 123, 246};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kMine{227, 240, 255};
constexpr Colour kTrack{222, 226, 232};
constexpr Colour kComplete{52, 168, 83};

std::string FontFile(bool bold)
{
    const char* regular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"};
    const char* heavy[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"};
    std::error_code ignored;
    for (const char* path : bold ? heavy : regular)
        if (std::filesystem::exists(path, ignored))
            return path;
    return std::string();
}

// The code points of UTF-8 text (a malformed byte stands for itself).
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(valid ? point : lead);
        i += valid ? static_cast<size_t>(length) : 1;
    }
    return points;
}

class Canvas
{
  public:
    Canvas(ScreenImage& image) : m_Image(image)
    {
        if (FT_Init_FreeType(&m_Library) != 0)
            m_Library = nullptr;
        for (int bold = 0; bold < 2 && m_Library != nullptr; ++bold)
        {
            const std::string file = FontFile(bold == 1);
            if (file.empty() || FT_New_Face(m_Library, file.c_str(), 0, &m_Faces[bold]) != 0)
                m_Faces[bold] = nullptr;
        }
    }
    ~Canvas()
    {
        for (FT_Face face : m_Faces)
            if (face != nullptr)
                FT_Done_Face(face);
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Blend(int x, int y, Colour colour, float cover)
    {
        if (x < 0 || y < 0 || x >= m_Image.width || y >= m_Image.height || cover <= 0.0f)
            return;
        uint8_t* pixel = &m_Image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_Image.width) + x) * 4];
        const float a = std::min(cover, 1.0f);
        pixel[0] = static_cast<uint8_t>(std::lround(colour.r * a + pixel[0] * (1.0f - a)));
        pixel[1] = static_cast<uint8_t>(std::lround(colour.g * a + pixel[1] * (1.0f - a)));
        pixel[2] = static_cast<uint8_t>(std::lround(colour.b * a + pixel[2] * (1.0f - a)));
        pixel[3] = 255;
    }

    // A rectangle with corners rounded by `radius` pixels, edges smoothed over a pixel.
    void Fill(int left, int top, int width, int height, Colour colour, float radius = 0.0f)
    {
        radius = std::min(radius, static_cast<float>(std::min(width, height)) / 2.0f);
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
            {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                const float cx = std::clamp(px, left + radius, left + width - radius);
                const float cy = std::clamp(py, top + radius, top + height - radius);
                const float distance = std::hypot(px - cx, py - cy);
                Blend(x, y, colour, radius <= 0.0f ? 1.0f : std::clamp(radius - distance + 0.5f, 0.0f, 1.0f));
            }
    }

    // The pen advance of the text at the size, in pixels.
    int Measure(const std::string& text, int pixelSize, bool bold)
    {
        FT_Face face = Face(pixelSize, bold);
        if (face == nullptr)
            return 0;
        int advance = 0;
        for (const uint32_t point : CodePoints(text))
            if (FT_Load_Char(face, point, FT_LOAD_DEFAULT) == 0)
                advance += static_cast<int>(face->glyph->advance.x >> 6);
        return advance;
    }

    // Draws the text with its baseline at `baseline`, starting at `left`, cut at `maxWidth` pixels with "...".
    void Text(const std::string& original, int left, int baseline, int pixelSize, bool bold, Colour colour,
              int maxWidth = 1 << 20)
    {
        FT_Face face = Face(pixelSize, bold);
        if (face == nullptr)
            return;
        std::string text = original;
        if (Measure(text, pixelSize, bold) > maxWidth)
        {
            std::vector<uint32_t> points = CodePoints(text);
            while (!points.empty())
            {
                points.pop_back();
                std::string shorter;
                for (const uint32_t p : points)
                    AppendUtf8(shorter, p);
                if (Measure(shorter + "...", pixelSize, bold) <= maxWidth)
                {
                    text = shorter + "...";
                    break;
                }
            }
        }
        int pen = left;
        for (const uint32_t point : CodePoints(text))
        {
            if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            for (unsigned row = 0; row < slot->bitmap.rows; ++row)
                for (unsigned col = 0; col < slot->bitmap.width; ++col)
                    Blend(pen + slot->bitmap_left + static_cast<int>(col),
                          baseline - slot->bitmap_top + static_cast<int>(row), colour,
                          slot->bitmap.buffer[row * static_cast<unsigned>(slot->bitmap.pitch) + col] / 255.0f);
            pen += static_cast<int>(slot->advance.x >> 6);
        }
    }

  private:
    static void AppendUtf8(std::string& out, uint32_t point)
    {
        if (point < 0x80)
            out += static_cast<char>(point);
        else if (point < 0x800)
        {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
        else if (point < 0x10000)
        {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    FT_Face Face(int pixelSize, bool bold)
    {
        FT_Face face = m_Faces[bold ? 1 : 0] != nullptr ? m_Faces[bold ? 1 : 0] : m_Faces[0];
        if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(pixelSize, 1))) != 0)
            return nullptr;
        return face;
    }

    ScreenImage& m_Image;
    FT_Library m_Library = nullptr;
    FT_Face m_Faces[2] = {nullptr, nullptr};
};

// An achievement without a description is named after its identifier: the part after the first '.', with
// '.' and '_' as spaces and a capital first letter ("achievement.goals.collected": "Goals collected").
std::string NameFromIdentifier(const std::string& identifier)
{
    const size_t dot = identifier.find('.');
    std::string name =
        dot != std::string::npos && dot + 1 < identifier.size() ? identifier.substr(dot + 1) : identifier;
    std::replace(name.begin(), name.end(), '.', ' ');
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string AliasOf(const std::vector<Player>& players, const std::optional<std::string>& id)
{
    for (const Player& player : players)
        if (id && player.playerID == id && player.alias)
            return *player.alias;
    return id.value_or("?");
}
} // namespace

ScreenImage DrawGameView(const Service& service, const GameViewController& view, int width, int height)
{
    ScreenImage image;
    image.width = std::max(width, 64);
    image.height = std::max(height, 64);
    image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 255);
    Canvas canvas(image);
    // Sizes follow the height: 640 pixels is the window's default.
    const float s = static_cast<float>(image.height) / 640.0f;
    const auto px = [s](float value) { return static_cast<int>(std::lround(value * s)); };
    const int W = image.width, H = image.height;

    canvas.Fill(0, 0, W, H, kBackground);
    const int barHeight = px(96);
    canvas.Fill(0, 0, W, barHeight, kBar);
    canvas.Fill(0, barHeight, W, std::max(1, px(2)), kRule);

    const bool leaderboard = view.GetKind() == GameViewKind::kLeaderboard;
    std::string title = leaderboard ? "Leaderboard" : "Achievements";
    std::optional<Service::LeaderboardTable> table;
    if (leaderboard && view.category)
    {
        table = service.GetLeaderboardTable(*view.category);
        title += " \xe2\x80\x94 " + (table && table->title ? *table->title : *view.category);
    }
    const int titleSize = px(38);
    canvas.Text(title, (W - canvas.Measure(title, titleSize, true)) / 2, px(62), titleSize, true, kInk, W - px(420));

    // The way back.
    image.doneWidth = px(150);
    image.doneHeight = px(58);
    image.doneLeft = W - image.doneWidth - px(28);
    image.doneTop = (barHeight - image.doneHeight) / 2;
    canvas.Fill(image.doneLeft, image.doneTop, image.doneWidth, image.doneHeight, kAccent, static_cast<float>(px(16)));
    const int doneSize = px(30);
    canvas.Text("Done", image.doneLeft + (image.doneWidth - canvas.Measure("Done", doneSize, true)) / 2,
                image.doneTop + image.doneHeight / 2 + px(11), doneSize, true, kWhite);

    // The card with the rows.
    const int cardLeft = W / 8, cardWidth = W - 2 * (W / 8);
    const int cardTop = barHeight + px(26), cardHeight = H - cardTop - px(70);
    canvas.Fill(cardLeft, cardTop, cardWidth, cardHeight, kCard, static_cast<float>(px(20)));
    const int rowHeight = px(64), textSize = px(30), inset = px(28);
    const int rows = std::max(0, (cardHeight - px(16)) / rowHeight);
    const std::optional<std::string> local = service.GetLocalPlayerID();

    auto empty = [&](const std::string& text)
    {
        canvas.Text(text, cardLeft + (cardWidth - canvas.Measure(text, textSize, false)) / 2,
                    cardTop + cardHeight / 2 + px(10), textSize, false, kMuted);
    };
    if (leaderboard)
    {
        const std::vector<Player> players = service.GetPlayers();
        const std::vector<Score> scores = table ? table->scores : std::vector<Score>();
        if (scores.empty())
            empty("No scores on this leaderboard yet");
        for (int i = 0; i < static_cast<int>(scores.size()) && i < rows; ++i)
        {
            const Score& score = scores[static_cast<size_t>(i)];
            const int top = cardTop + px(8) + i * rowHeight;
            if (local && score.playerID == local)
                canvas.Fill(cardLeft + px(8), top, cardWidth - px(16), rowHeight, kMine, static_cast<float>(px(12)));
            else if (i > 0)
                canvas.Fill(cardLeft + inset, top, cardWidth - 2 * inset, std::max(1, px(1)), kTrack);
            const int baseline = top + rowHeight / 2 + px(11);
            const std::string rank = std::to_string(score.rank > 0 ? score.rank : i + 1) + ".";
            canvas.Text(rank, cardLeft + inset, baseline, textSize, true, kMuted);
            const std::string value = score.formattedValue.value_or(std::to_string(score.value));
            const int valueWidth = canvas.Measure(value, textSize, true);
            canvas.Text(value, cardLeft + cardWidth - inset - valueWidth, baseline, textSize, true, kInk);
            canvas.Text(AliasOf(players, score.playerID), cardLeft + inset + px(80), baseline, textSize, false, kInk,
                        cardWidth - 2 * inset - px(100) - valueWidth);
        }
    }
    else
    {
        const std::vector<AchievementDescription> descriptions = service.GetAchievementDescriptions();
        const std::vector<Achievement> achievements = service.GetAchievements();
        if (achievements.empty())
            empty("No achievements yet: reach a goal to earn one");
        for (int i = 0; i < static_cast<int>(achievements.size()) && i < rows; ++i)
        {
            const Achievement& achievement = achievements[static_cast<size_t>(i)];
            std::string name = NameFromIdentifier(achievement.identifier);
            for (const AchievementDescription& description : descriptions)
                if (description.identifier == achievement.identifier && description.title)
                    name = *description.title;
            const int top = cardTop + px(8) + i * rowHeight;
            if (i > 0)
                canvas.Fill(cardLeft + inset, top, cardWidth - 2 * inset, std::max(1, px(1)), kTrack);
            const int baseline = top + rowHeight / 2 + px(11);
            const double percent = std::clamp(achievement.percentComplete, 0.0, 100.0);
            const std::string label = std::to_string(static_cast<int>(percent)) + "%";
            const int trackWidth = px(220), trackHeight = px(14);
            const int trackLeft = cardLeft + cardWidth - inset - trackWidth - px(116);
            canvas.Text(name, cardLeft + inset, baseline, textSize, false, kInk, trackLeft - cardLeft - 2 * inset);
            const int trackTop = top + (rowHeight - trackHeight) / 2;
            canvas.Fill(trackLeft, trackTop, trackWidth, trackHeight, kTrack, trackHeight / 2.0f);
            const int filled = static_cast<int>(std::lround(trackWidth * percent / 100.0));
            if (filled > 0)
                canvas.Fill(trackLeft, trackTop, filled, trackHeight, achievement.IsCompleted() ? kComplete : kAccent,
                            trackHeight / 2.0f);
            canvas.Text(label, cardLeft + cardWidth - inset - canvas.Measure(label, textSize, true), baseline, textSize,
                        true, achievement.IsCompleted() ? kComplete : kInk);
        }
    }
    const std::string hint = "Tap Done to go back to the game";
    const int hintSize = px(24);
    canvas.Text(hint, (W - canvas.Measure(hint, hintSize, false)) / 2, H - px(26), hintSize, false, kMuted);
    return image;
}
} // namespace gamenet
