#pragma once
// LeaderboardEntryPanel: a small panel that shows one leaderboard entry: the player's name, a score and a
// portrait. In portrait mode 1 the portrait of the entry's platform player comes through the social manager
// (the cached file when there is one, else a fetch and then the cached file); other modes leave the portrait
// to the screen, which hands a local picture to SetPortrait.
//
// Portrait answers carry the player id of their request and the request's number: an answer that arrives
// after a newer Setup replaced the entry is dropped (so a slow answer for an earlier player never shows
// over the current one), as is one that arrives after the panel was destroyed. The player id goes only to
// the social manager. Main thread only.

#include "Game/Progress/Social/SocialManager.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class TransitionGroup;
namespace Toolkit
{
class UITextureWidget;
class UITextWidget;
} // namespace Toolkit
namespace ZorvaEngine
{
class Texture;
}

namespace screens
{
// The front end's count format applied to a float score: rounded to the nearest whole number (halves away
// from zero); a NaN shows as 0 and values beyond the 64-bit range as its ends.
std::string FormatScore(float score);
} // namespace screens

class LeaderboardEntryPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LeaderboardEntryPanel, ZorvaEngine::MonoBehaviour, "", "LeaderboardEntryPanel")
  public:
    // The portrait mode whose portraits come from the social manager.
    static constexpr int32_t kPlatformPortraits = 1;

    // ---- Serialized, in order ----
    TransitionGroup* group = nullptr;
    Toolkit::UITextWidget* nameLabel = nullptr;
    Toolkit::UITextWidget* scoreLabel = nullptr;
    Toolkit::UITextureWidget* portrait = nullptr;
    ZorvaEngine::Behaviour* placeholder = nullptr;
    ZorvaEngine::Behaviour* frame = nullptr;
    int32_t portraitMode = 0;

    void SetName(scripthost::ManagedString* name);
    // The entry's name and the score; in portrait mode 1 the entry's portrait is asked for.
    void Setup(float score, const LeaderboardScore& entry);
    // The answer of the portrait request of the player: the cached file on success, else no portrait.
    void OnPortraitRequested(const std::string& playerId, bool success);
    void OnPortraitLoaded(ZorvaEngine::Texture* texture);
    // Placeholder on without a texture (unless noPlaceholder), frame on with one (unless noFrame), the portrait
    // on with one; the portrait's texture is the texture (also none). A destroyed texture counts as none.
    void SetPortrait(ZorvaEngine::Texture* texture, bool noFrame, bool noPlaceholder);

    // The number of the latest Setup; answers of earlier ones are dropped (tests).
    uint32_t RequestNumber() const { return m_Request; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardEntryPanel>& c);

  private:
    void LoadCached(const std::string& playerId, uint32_t request);

    uint32_t m_Request = 0;
};

void DeclareLeaderboardEntryPanelScriptClasses(scripthost::ModuleBuilder& m);
