/*
 * Turns what a game network service holds at the moment of the call into one finished RGBA
 * picture. The kind of view picks one of two row layouts, ranked scores or achievements with
 * progress bars; both share the card geometry, the row height and the placeholder for an empty
 * list. Painting runs from back to front, since later fills cover earlier ones. The button's
 * rectangle is stored beside the pixels, so hit tests use the numbers it was drawn with.
 */
#include "Platform/GameNetwork/GameNetworkScreens.h"

#include "Platform/Image/ScreenDrawing.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace gamenet
{
namespace
{
using screencanvas::Canvas;
using screencanvas::CentredText;
using screencanvas::Colour;
using namespace screencanvas::palette;

constexpr Colour kBackground{237, 239, 243};
constexpr Colour kBar{255, 255, 255};
constexpr Colour kCard{255, 255, 255};
constexpr Colour kMuted{110, 116, 128};
constexpr Colour kMine{227, 240, 255};
constexpr Colour kTrack{222, 226, 232};
constexpr Colour kComplete{52, 168, 83};

// An achievement without a description is named after its identifier: the part after the first '.', with
// '.' and '_' as spaces and a capital first letter ("achievement.goals.collected": "Goals collected").
std::string NameFromIdentifier(const std::string& identifier)
{
    // A dot in last place has nothing after it, so the whole identifier is kept: in "goals." the
    // dot is at 5, 5 + 1 equals the size, and the name becomes "Goals " with a space for the dot.
    const size_t dot = identifier.find('.');
    std::string name =
        dot != std::string::npos && dot + 1 < identifier.size() ? identifier.substr(dot + 1) : identifier;
    std::replace(name.begin(), name.end(), '.', ' ');
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// A player without an alias is passed over, so the result falls back to the raw ID, or to "?" when
// there is none.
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
    screencanvas::SizePicture(image, width, height);
    Canvas canvas(image.width, image.height, image.rgba);
    const screencanvas::Scale px(image.height);
    const int W = image.width, H = image.height;

    const int barHeight = px(96);
    screencanvas::DrawBarredPage(canvas, px, W, H, barHeight, kBackground, kBar, kRule);

    const bool leaderboard = view.GetKind() == GameViewKind::kLeaderboard;
    std::string title = leaderboard ? "Leaderboard" : "Achievements";
    // Stays empty for a view without a category or when the service gives no table; the score list
    // is then empty too and the placeholder is drawn.
    std::optional<Service::LeaderboardTable> table;
    if (leaderboard && view.category)
    {
        table = service.GetLeaderboardTable(*view.category);
        title += " \xe2\x80\x94 " + (table && table->title ? *table->title : *view.category);
    }
    // A centred title that just fits ends px(210) from the right edge, clear of the button, which
    // takes px(150) plus a margin of px(28).
    CentredText(canvas, title, 0, W, px(62), px(38), true, kInk, W - px(420));

    // The way back.
    image.doneWidth = px(150);
    image.doneHeight = px(58);
    image.doneLeft = W - image.doneWidth - px(28);
    image.doneTop = (barHeight - image.doneHeight) / 2;
    canvas.Fill(image.doneLeft, image.doneTop, image.doneWidth, image.doneHeight, kAccent, static_cast<float>(px(16)));
    CentredText(canvas, "Done", image.doneLeft, image.doneWidth, image.doneTop + image.doneHeight / 2 + px(11), px(30),
                true, kWhite);

    // The card with the rows.
    const int cardLeft = W / 8, cardWidth = W - 2 * (W / 8);
    const int cardTop = barHeight + px(26), cardHeight = H - cardTop - px(70);
    canvas.Fill(cardLeft, cardTop, cardWidth, cardHeight, kCard, static_cast<float>(px(20)));
    const int rowHeight = px(64), textSize = px(30), inset = px(28);
    // Only whole rows count, and entries beyond them are not drawn. With a cardHeight of 600,
    // px(16) = 16 and a rowHeight of 64, 584 / 64 gives 9 rows. The lower bound of 0 covers a
    // picture too low for the card.
    const int rows = std::max(0, (cardHeight - px(16)) / rowHeight);
    const std::optional<std::string> local = service.GetLocalPlayerID();

    auto empty = [&](const std::string& text)
    { CentredText(canvas, text, cardLeft, cardWidth, cardTop + cardHeight / 2 + px(10), textSize, false, kMuted); };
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
            // The marked row takes the highlight in place of its separator line. Without a local
            // ID no row is marked.
            if (local && score.playerID == local)
                canvas.Fill(cardLeft + px(8), top, cardWidth - px(16), rowHeight, kMine, static_cast<float>(px(12)));
            else if (i > 0)
                canvas.Fill(cardLeft + inset, top, cardWidth - 2 * inset, std::max(1, px(1)), kTrack);
            const int baseline = top + rowHeight / 2 + px(11);
            // A rank that is not positive is replaced by the position in the list: the third score
            // with rank 0 shows "3.".
            const std::string rank = std::to_string(score.rank > 0 ? score.rank : i + 1) + ".";
            canvas.Text(rank, cardLeft + inset, baseline, textSize, true, kMuted);
            const std::string value = score.formattedValue.value_or(std::to_string(score.value));
            const int valueWidth = canvas.Measure(value, textSize, true);
            canvas.Text(value, cardLeft + cardWidth - inset - valueWidth, baseline, textSize, true, kInk);
            // The value is measured first because the alias gets what it leaves over: px(80) goes
            // to the rank column and px(20) to a gap before the value.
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
            // Clamped so that the filled part cannot outgrow its track. The label cuts the
            // fraction off, so 99.6 reads "99%" and "100%" appears only once the full value is
            // reached.
            const double percent = std::clamp(achievement.percentComplete, 0.0, 100.0);
            const std::string label = std::to_string(static_cast<int>(percent)) + "%";
            const int trackWidth = px(220), trackHeight = px(14);
            const int trackLeft = cardLeft + cardWidth - inset - trackWidth - px(116);
            canvas.Text(name, cardLeft + inset, baseline, textSize, false, kInk, trackLeft - cardLeft - 2 * inset);
            const int trackTop = top + (rowHeight - trackHeight) / 2;
            canvas.Fill(trackLeft, trackTop, trackWidth, trackHeight, kTrack, trackHeight / 2.0f);
            // Rounded to the nearest pixel, unlike the label: 99.6 percent of a 220 pixel track
            // fills 219. A share that rounds to 0 draws no bar at all.
            const int filled = static_cast<int>(std::lround(trackWidth * percent / 100.0));
            if (filled > 0)
                canvas.Fill(trackLeft, trackTop, filled, trackHeight, achievement.IsCompleted() ? kComplete : kAccent,
                            trackHeight / 2.0f);
            canvas.Text(label, cardLeft + cardWidth - inset - canvas.Measure(label, textSize, true), baseline, textSize,
                        true, achievement.IsCompleted() ? kComplete : kInk);
        }
    }
    CentredText(canvas, "Tap Done to go back to the game", 0, W, H - px(26), px(24), false, kMuted);
    return image;
}
} // namespace gamenet
