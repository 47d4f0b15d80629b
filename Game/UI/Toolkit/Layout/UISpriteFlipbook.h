#pragma once
// UISpriteFlipbook: animates the sprite widget on its object by showing, one after another at a fixed rate,
// the sprites of the widget's atlas whose names start with a prefix (numbered frames of a spinner, say).
// After the last frame it starts again or stops.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UISpriteWidget;

class UISpriteFlipbook : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UISpriteFlipbook, ZorvaEngine::MonoBehaviour, "Toolkit", "UISpriteFlipbook")
  public:
    // ---- Configuration ----
    scripthost::ManagedString* namePrefix = nullptr; // empty: every sprite of the atlas
    UISpriteWidget* sprite = nullptr;                // the widget animated; the object's own when missing
    int32_t framesPerSecond = 30;
    bool loop = true;

    // ---- Run-time ----
    scripthost::ManagedList* frameNames = nullptr; // List<string>, sorted
    float elapsed = 0.0f;                          // seconds gathered towards the next frame
    int32_t frameIndex = 0;
    bool playing = true;

    int32_t GetFrameCount();
    int32_t GetFramesPerSecond() const { return framesPerSecond; }
    void SetFramesPerSecond(int32_t value) { framesPerSecond = value; }
    scripthost::ManagedString* GetNamePrefix() const { return namePrefix; }
    // A different prefix is stored and the frame list rebuilt.
    void SetNamePrefix(scripthost::ManagedString* value);
    bool GetLoop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    bool IsPlaying() const { return playing; }
    // The atlas's sprites of the prefix, sorted by the host's string order (Run1, Run10, Run2).
    void RebuildFrameList();
    // Plays again from the first frame, which is shown at once.
    void Restart();

    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UISpriteFlipbook>& c);

  private:
    void Show(int32_t index);
};
} // namespace Toolkit
