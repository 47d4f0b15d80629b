#pragma once
// The in-run panel of the next score to beat, and the game network's sign-out button.
// - NextScoreTarget: the lowest leaderboard score still above the run's score, with the picture of the
//   player who holds it. When the social manager holds scores of the current theme's leaderboard from an
//   online load and the best of them is above the run's score, it uses those (mode 1, portraits through the
//   social manager); otherwise the profile's local scores of that board (mode 0, pictures by rank from its
//   picture list, only the top three considered). Every frame it checks whether the run's score has passed
//   the target and then looks for the next one; with none left, or after a failed load, the panel's object
//   switches off.
// - SignOutButton: visible only after a sign-in that succeeded while it is enabled; a tap signs out and
//   hides it.
//
// Answers of the social manager carry what they were asked for: a portrait answer is dropped once a newer
// target replaced the one it was asked for (or the panel is gone), a score list once a newer refresh asked
// again. Player ids go only to the social manager. Main thread only.

#include "Game/Progress/Social/SocialManager.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class PictureList;
class SlopeGameManager;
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

class NextScoreTarget : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NextScoreTarget, ZorvaEngine::MonoBehaviour, "", "NextScoreTarget")
  public:
    static constexpr int32_t kLocalMode = 0;
    static constexpr int32_t kOnlineMode = 1;
    // Local scores considered, best first.
    static constexpr int32_t kLocalLimit = 3;

    // ---- Serialized, in order ----
    Toolkit::UITextWidget* scoreLabel = nullptr;
    PictureList* pictures = nullptr;
    Toolkit::UITextureWidget* portrait = nullptr;
    ZorvaEngine::Behaviour* portraitFrame = nullptr;
    ZorvaEngine::Behaviour* noPortrait = nullptr;
    // ---- Run-time ----
    LeaderboardScores scores;
    int64_t targetScore = 0;
    int32_t mode = kLocalMode;

    void SetScore(int64_t value);
    void Refresh();
    void ShowTarget();
    void OnScoresLoaded(bool ok, const LeaderboardScores* list);
    void OnPortraitRequested(const std::string& playerId, bool ok);
    void OnPortraitLoaded(ZorvaEngine::Texture* texture);
    // As the entry panel's: placeholder without a texture (unless hidePlaceholder), frame with one (unless
    // hideFrame), the portrait with one; the portrait's texture is the texture (also none).
    void SetPortrait(ZorvaEngine::Texture* texture, bool hideFrame, bool hidePlaceholder);

    void Start();
    void Update();

    // The number of the target on show; portrait answers of earlier ones are dropped (tests).
    uint32_t TargetNumber() const { return m_Target; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<NextScoreTarget>& c);

  private:
    void LoadCached(const std::string& playerId, uint32_t target);

    uint32_t m_Target = 0;
    uint32_t m_Load = 0;
};

class SignOutButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SignOutButton, ZorvaEngine::MonoBehaviour, "", "SignOutButton")
  public:
    // ---- Serialized ----
    TransitionGroup* group = nullptr;

    void OnClick();
    // The toolkit's click notification, under its own name.
    void OnActivated() { OnClick(); }
    void OnSignInResult(bool ok);
    // Hidden, then following the sign-in results while enabled.
    void OnEnable();
    void OnDisable();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SignOutButton>& c);

  private:
    SocialManager* m_Source = nullptr;
    uint64_t m_Token = 0;
};

void DeclareNextScoreTargetScriptClasses(scripthost::ModuleBuilder& m);
