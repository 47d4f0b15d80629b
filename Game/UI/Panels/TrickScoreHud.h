#pragma once
// TrickScoreHud: the in-run display of the running score and of the latest trick, over three labels. It
// hears the game-state manager's score events: ScoreChanged (the score cut down to a multiple of ten; when
// the points came from a trick, a flash that is yellow at once and white again after flashDuration),
// ScoreAdded (a trick: its name punches and stays three seconds, fading over the second half; its points,
// then at expiry the points times the multiplier while the chain is open, fading out over a quarter second)
// and Notice (the trick chain ended). A higher-valued trick on display is not replaced by a lower-valued one
// of another name. While HideTricks is on, tricks are ignored and one on display is cleared at the next
// frame without a fade.
//
// A trick that arrives while the points still fade out stops that fade (the tweens on the points label as
// well as on its transform) before the label is set opaque, so the new points stay visible. In-run display:
// it runs on the scaled frame time. Main thread only.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class SlopeGameManager;
class TweenConfig;
namespace Toolkit
{
class UITextWidget;
}

class TrickScoreHud : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TrickScoreHud, ZorvaEngine::MonoBehaviour, "", "TrickScoreHud")
  public:
    // The points label's composite format, "{0}" taking the points.
    static constexpr const char* kPointsFormat = "+{0}";
    static constexpr float kPunchSeconds = 0.5f;
    static constexpr float kPointsFadeSeconds = 0.25f;

    // ---- Serialized, in order ----
    Toolkit::UITextWidget* scoreLabel = nullptr;
    Toolkit::UITextWidget* trickNameLabel = nullptr;
    Toolkit::UITextWidget* trickPointsLabel = nullptr;
    // Built by the constructor: a relative punch of the scale by 0.1 on each axis.
    TweenConfig* punchConfig = nullptr;
    ZorvaEngine::Color scoreNormalColour{1.0f, 1.0f, 1.0f, 1.0f};
    ZorvaEngine::Color scoreFlashColour = ZorvaEngine::Color::get_yellow();
    float flashDuration = 0.5f;    // seconds
    float trickDisplayTime = 3.0f; // seconds
    // ---- Run-time ----
    float flashTimer = 0.0f; // seconds left of the score flash
    ZorvaEngine::Color nameOpaqueColour{1.0f, 1.0f, 1.0f, 1.0f};
    ZorvaEngine::Color nameClearColour{1.0f, 1.0f, 1.0f, 0.0f};
    float trickTimer = 0.0f; // seconds left of the trick display
    float trickPoints = 0.0f;
    int32_t trickMultiplier = 0;
    float trickValue = 0.0f;

    TrickScoreHud();

    static bool get_HideTricks();
    static void set_HideTricks(bool hide);

    // The score's text: the largest whole number not above the score, cut to a multiple of ten (the
    // remainder keeps its sign: -15 shows -10), in the front end's count format.
    static std::string ScoreText(float score);
    // The points label's text for the points.
    static std::string PointsText(float points);

    void OnScoreChanged(float score, bool flash);
    void OnTrick(float points, int32_t multiplier, scripthost::ManagedString* name);
    void OnTrickChainEnded();
    void ClearTrick();
    void ClearAll();

    void OnEnable();
    void OnDisable();
    void Start();
    void Update();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<TrickScoreHud>& c);
    // HideTricks off again (tests; a new run of the game).
    static void ResetClassState();

  private:
    // The manager whose events this display hears, and its handlers' tokens.
    SlopeGameManager* m_Source = nullptr;
    uint64_t m_TrickToken = 0;
    uint64_t m_ScoreToken = 0;
    uint64_t m_ChainToken = 0;
};

void DeclareTrickScoreHudScriptClasses(scripthost::ModuleBuilder& m);
