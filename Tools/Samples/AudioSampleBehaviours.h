#pragma once
// The behaviour of the audio sample (Samples/Audio.app): SampleTremolo, a script audio filter. The mixer
// thread hands it each block of its source's samples (interleaved, channels per frame) and it swells and
// fades them kTremoloHertz times a second between silence and full level.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace scripthost
{
class ModuleBuilder;
}

class SampleTremolo : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleTremolo, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleTremolo")
  public:
    static constexpr double kTremoloHertz = 4.0;
    // The mixer's output rate, read on the main thread when the behaviour wakes.
    void Awake();
    void OnAudioFilterRead(scripthost::ArrayOf<float>* data, int32_t channels);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleTremolo>& c);

  private:
    double m_PhaseStep = 0.0; // radians per frame
    double m_Phase = 0.0;
};

void DeclareAudioSampleClasses(scripthost::ModuleBuilder& m);
