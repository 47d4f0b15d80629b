// The engine samples in the shipped program's process: the content builder program writes the game's bundle
// and, beside it, Samples/<Name>.app; each sample starts from its bundle as `ZORVA_BUNDLE_PATH=<bundle> ./run`
// starts it (the headless shell on Mesa's OpenGL ES 2.0, a manual clock of one sixtieth of a second per frame,
// the audio kit's null output), runs through the player loop and takes a screenshot through the engine's own
// screenshot path, which is held against References/<sample>.png (see Tests/Support/ReferenceImage.h; after a
// change to a sample, rewrite the references with
//   ZORVA_UPDATE_REFERENCE_IMAGES=1 build/Tests/Tools/ContentBuilder/Samples/EngineSampleTests
// and look at them before committing them).

#include "Classes/ZorvaAppController.h"
#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Examples/InteractionDemos.h"
#include "Game/UI/Toolkit/Examples/InvInterface.h"
#include "Game/UI/Toolkit/Examples/InvItems.h"
#include "Game/UI/Toolkit/Examples/InvLoadout.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Layout/UITextFeed.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/Audio/SoftwareAudioKit.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Runtime/UI/Canvas.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace enginesamples
{
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kWindowSize = "800x450";

// The sample's bundle beside the test's game bundle, with the test's home folder.
ShellTestBundle SampleBundle(const char* name)
{
    const ShellTestBundle& game = ShellTestBundle::Get();
    ShellTestBundle sample; // its root stays empty: the game bundle's owner removes the folders
    if (!game.bundle.empty())
        sample.bundle = game.root + "/Samples/" + name + ".app";
    sample.home = game.home;
    return sample;
}

// The sample's bundle with the shell process started over it, as `ZORVA_BUNDLE_PATH=<bundle> ./run` starts it;
// an empty bundle (with the test failed) when the content builder program failed or wrote no Data folder.
ShellTestBundle StartSample(const char* name)
{
    setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
    ShellTestBundle sample = SampleBundle(name);
    if (sample.bundle.empty())
    {
        ADD_FAILURE() << "the content builder program failed";
        return sample;
    }
    if (!std::filesystem::exists(sample.bundle + "/Data/mainData"))
    {
        ADD_FAILURE() << "no Data/mainData in " << sample.bundle;
        sample.bundle.clear();
        return sample;
    }
    StartShellProcess(sample);
    return sample;
}

// Runs the sample for the frames with a manual clock; the probe runs once per frame with its tick.
std::string RunSample(const char* name, long long frames, const std::function<void(long long)>& probe)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    long long lastTick = -1;
    ZorvaAppController controller;
    RunHeadlessFrames(controller, kWindowSize, frames, "",
                      [&](long long tick)
                      {
                          if (tick == lastTick)
                              return;
                          clock.Advance(kFrameSeconds);
                          lastTick = tick;
                          probe(tick);
                      });
    WaitForScreenshotWriter();
    return console.GetText();
}

// The scene's live game object of that name (active or not), or null.
GameObject* FindSceneObject(const char* name)
{
    core::vector<Object*> objects;
    Object::FindObjectsOfClass(GameObject::kClassID, &objects, false);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

template <class T> T* ComponentOf(const char* name)
{
    GameObject* object = FindSceneObject(name);
    return object != nullptr ? static_cast<T*>(object->FindComponentDerivedFrom(T::kClassID)) : nullptr;
}

uint32_t MeshVertices(const char* name)
{
    MeshFilter* filter = ComponentOf<MeshFilter>(name);
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Resolve() : nullptr;
    return mesh != nullptr ? mesh->GetVertexCount() : 0;
}

// The mixed output's reference recording: 16-bit stereo PCM at the kit's rate, as a WAV file.
constexpr int kMixChannels = audiokit::SoftwareAudioKit::kOutputChannels;
constexpr int kMixRate = audiokit::SoftwareAudioKit::kOutputRate;
// The largest difference a sample may have from the recording: the recording's 16-bit steps and a little more.
constexpr float kMixTolerance = 0.002f;

void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteRecording(const std::string& path, const std::vector<float>& samples)
{
    std::string out = "RIFF";
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, kMixChannels, 2);
    PutLittleEndian(out, kMixRate, 4);
    PutLittleEndian(out, kMixRate * kMixChannels * 2, 4);
    PutLittleEndian(out, kMixChannels * 2, 2);
    PutLittleEndian(out, 16, 2);
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    for (float sample : samples)
    {
        const float clamped = std::max(-1.0f, std::min(1.0f, sample));
        PutLittleEndian(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))), 2);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

// The samples of a recording written by WriteRecording; empty when the file is missing or not one.
std::vector<float> ReadRecording(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
        return samples;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
    {
        const auto low = static_cast<uint8_t>(bytes[at]), high = static_cast<uint8_t>(bytes[at + 1]);
        samples.push_back(static_cast<float>(static_cast<int16_t>(low | (high << 8))) / 32767.0f);
    }
    return samples;
}

// Empty when the mix matches "<references>/<name>.wav" (or the recording was rewritten); otherwise what differs.
std::string CompareWithReferenceRecording(const std::vector<float>& mixed, const std::string& name)
{
    const std::string path = std::string(ZORVA_SAMPLE_REFERENCE_FOLDER) + "/" + name + ".wav";
    if (UpdatingReferences())
        return WriteRecording(path, mixed) ? std::string() : "cannot write " + path;
    const std::vector<float> reference = ReadRecording(path);
    if (reference.size() != mixed.size())
        return "the recording " + path + " holds " + std::to_string(reference.size()) + " samples, the mix " +
               std::to_string(mixed.size()) + " (ZORVA_UPDATE_REFERENCE_IMAGES=1 writes it)";
    size_t differing = 0;
    float worst = 0.0f;
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        const float step = std::fabs(mixed[i] - reference[i]);
        worst = std::max(worst, step);
        differing += step > kMixTolerance ? 1 : 0;
    }
    return differing == 0 ? std::string()
                          : std::to_string(differing) + " of " + std::to_string(mixed.size()) +
                                " samples differ from the recording (largest step " + std::to_string(worst) + ")";
}

// The amplitude of one frequency in the left channel of an interleaved stereo window (Goertzel's filter over
// the Hann-windowed samples, so that the sample's other tones, 40 Hz and more away, leak in very little).
double ToneAmplitude(const std::vector<float>& stereo, size_t firstFrame, size_t frames, double hertz)
{
    const double step = 2.0 * 3.141592653589793 * hertz / kMixRate;
    const double coefficient = 2.0 * std::cos(step);
    double s1 = 0.0, s2 = 0.0;
    for (size_t f = firstFrame; f < firstFrame + frames; ++f)
    {
        const double window =
            0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * static_cast<double>(f - firstFrame) / (frames - 1));
        const double s = window * stereo[f * kMixChannels] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The window passes half of a steady tone's amplitude.
    return 4.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / static_cast<double>(frames);
}

// The smallest and largest amplitude of the tone over windows of 1/40 second.
std::pair<double, double> ToneEnvelope(const std::vector<float>& stereo, double hertz)
{
    const size_t window = kMixRate / 40;
    double low = 1e9, high = 0.0;
    for (size_t first = 0; first + window <= stereo.size() / kMixChannels; first += window)
    {
        const double amplitude = ToneAmplitude(stereo, first, window, hertz);
        low = std::min(low, amplitude);
        high = std::max(high, amplitude);
    }
    return {low, high};
}

class EngineSampleTest : public ::testing::Test
{
  protected:
    void Start(const char* name)
    {
        const ShellTestBundle sample = StartSample(name);
        ASSERT_FALSE(sample.bundle.empty());
        m_Home = sample.home;
    }
    std::string Shot(const char* name) const { return m_Home + "/Documents/" + name + ".png"; }
    std::string m_Home;
};
} // namespace enginesamples

using namespace enginesamples;

TEST_F(EngineSampleTest, TheRenderingSampleShowsItsExhibits)
{
    Start("Rendering");
    // Two seconds in: the particles have risen, fallen and bounced, the probe has swept half way.
    constexpr long long kShotTick = 120;
    // What the behaviours did, looked at when the screenshot is taken.
    bool markerShown = false;
    float markerHeight = 0.0f;
    uint32_t combinedVertices = 0, partVertices = 0;
    bool partsHidden = false;
    int loadedWidth = 0;
    const std::string console = RunSample(
        "Rendering", kShotTick + 4,
        [&](long long tick)
        {
            if (tick != kShotTick)
                return;
            RequestScreenshot("rendering.png", 0);
            if (GameObject* marker = FindSceneObject("Hit Marker"))
            {
                markerShown = marker->IsActive();
                markerHeight = marker->GetTransformPtr()->GetPosition().y;
            }
            combinedVertices = MeshVertices("Combined Mesh");
            partsHidden = true;
            for (const char* part : {"Combined Part Box", "Combined Part Sphere", "Combined Part Cylinder"})
            {
                partVertices += MeshVertices(part);
                GameObject* object = FindSceneObject(part);
                partsHidden = partsHidden && object != nullptr && !object->IsActive();
            }
            if (Renderer* renderer = ComponentOf<Renderer>("Loaded PNG"))
                if (Material* material = dynamic_cast<Material*>(renderer->GetMaterial(0).Resolve()))
                    if (Texture* texture = material->GetTexture(Lumaquill::FastPropertyName::Make("_MainTex")))
                        loadedWidth = texture->GetDataWidth();
        });
    EXPECT_TRUE(markerShown) << "the probe's ray meets the mesh collider";
    // The ground's waves stay within 0.5 m of its centre, 0.7 m under the row's line.
    EXPECT_NEAR(0.7f, markerHeight, 0.55f);
    EXPECT_GT(partVertices, 0u);
    EXPECT_EQ(partVertices, combinedVertices) << "the three parts are combined into one mesh";
    EXPECT_TRUE(partsHidden) << "the combined parts are switched off";
    EXPECT_EQ(16, loadedWidth) << "the PNG file of the bundle's Raw folder is on the quad";
    EXPECT_EQ("", CompareWithReferenceImage(Shot("rendering"), ZORVA_SAMPLE_REFERENCE_FOLDER, "rendering"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

TEST_F(EngineSampleTest, TheAudioSampleMixesItsSourcesThroughTheFiltersAReverbZoneAndAScriptFilter)
{
    Start("Audio");
    // The kit's null output mixes one frame's worth of samples a frame; the last half second is held against
    // the recording.
    constexpr long long kFrames = 90;
    constexpr uint32_t kFramesPerTick = kMixRate / 60;
    constexpr size_t kHeldSamples = kMixRate / 2 * kMixChannels;
    std::vector<float> mixed;
    bool onNullOutput = false;
    const std::string console = RunSample("Audio", kFrames + 4,
                                          [&](long long tick)
                                          {
                                              auto* kit =
                                                  dynamic_cast<audiokit::SoftwareAudioKit*>(&audiokit::GetAudioKit());
                                              onNullOutput = kit != nullptr && kit->IsOnNullOutput();
                                              if (onNullOutput && tick <= kFrames)
                                              {
                                                  kit->AdvanceNullOutput(kFramesPerTick);
                                                  const std::vector<float> block = kit->TakeMixedSamples();
                                                  mixed.insert(mixed.end(), block.begin(), block.end());
                                              }
                                              if (tick == kFrames)
                                                  RequestScreenshot("audio.png", 0);
                                          });
    ASSERT_TRUE(onNullOutput);
    ASSERT_GE(mixed.size(), kHeldSamples);
    const std::vector<float> held(mixed.end() - static_cast<std::ptrdiff_t>(kHeldSamples), mixed.end());
    double energy = 0.0;
    float peak = 0.0f;
    for (float sample : held)
    {
        energy += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(std::sqrt(energy / static_cast<double>(held.size())), 0.02) << "the sources are heard";
    EXPECT_LE(peak, 1.0f) << "the mix does not clip";

    // Every tone is 0.5 at a source volume of 0.15.
    constexpr double kUnfiltered = 0.075;
    const size_t heldFrames = held.size() / kMixChannels;
    const auto over = [&](double hertz) { return ToneAmplitude(held, 0, heldFrames, hertz); };
    EXPECT_NEAR(over(440.0), kUnfiltered, 0.1 * kUnfiltered) << "the plain tone";
    // The low-pass's 1 kHz cutoff takes its tone an octave and a half above down to a seventh; the high-pass's
    // 400 Hz cutoff its tone an octave and a half below likewise.
    EXPECT_NEAR(over(2637.0) / kUnfiltered, 0.144, 0.03) << "the low-passed tone";
    EXPECT_NEAR(over(150.0) / kUnfiltered, 0.14, 0.03) << "the high-passed tone";
    // The distortion raises the quiet tone and gives it odd harmonics.
    EXPECT_GT(over(247.0), 2.0 * kUnfiltered) << "the distorted tone";
    EXPECT_GT(over(741.0), 0.05 * over(247.0)) << "the distorted tone's third harmonic";
    EXPECT_GT(over(880.0), 0.5 * kUnfiltered) << "the chorus";
    // The plain tone keeps its level; the script-filtered one swells and fades (two swells in the half second).
    const auto [plainLow, plainHigh] = ToneEnvelope(held, 440.0);
    const auto [filteredLow, filteredHigh] = ToneEnvelope(held, 550.0);
    EXPECT_GT(plainLow, 0.8 * plainHigh) << plainLow << " .. " << plainHigh;
    EXPECT_GT(filteredHigh, 0.7 * plainHigh) << filteredHigh;
    EXPECT_LT(filteredLow, 0.2 * filteredHigh) << filteredLow << " .. " << filteredHigh;

    // The beeps sound for 120 ms at the start of each second after the sources start: the echo's first repeat
    // comes 250 ms later at its wet mix, and both reverbs ring on after their beeps.
    size_t start = 0;
    while (start < mixed.size() && mixed[start] == 0.0f)
        start += kMixChannels;
    const size_t second = start / kMixChannels + kMixRate;
    ASSERT_LE(second + kMixRate * 2 / 5, mixed.size() / kMixChannels);
    const auto at = [&](double hertz, double from, double length)
    {
        return ToneAmplitude(mixed, second + static_cast<size_t>(from * kMixRate),
                             static_cast<size_t>(length * kMixRate), hertz);
    };
    const double beep = at(659.0, 0.0, 0.12), repeat = at(659.0, 0.25, 0.12), between = at(659.0, 0.13, 0.1);
    EXPECT_NEAR(beep, kUnfiltered, 0.2 * kUnfiltered) << "the echo's beep";
    EXPECT_NEAR(repeat / beep, 0.8, 0.15) << "the echo's first repeat";
    EXPECT_LT(between, 0.1 * beep) << "nothing between the beep and its repeat";
    // A room rings at its modes near the beep's frequency: the level of the band 30 Hz either side.
    const auto band = [&](double hertz, double from, double length)
    {
        double sum = 0.0;
        for (double f = hertz - 30.0; f <= hertz + 30.0; f += 2.5)
            sum += at(f, from, length) * at(f, from, length);
        return std::sqrt(sum);
    };
    const double silent = band(659.0, 0.14, 0.1) / band(659.0, 0.0, 0.12);
    EXPECT_LT(silent, 0.005) << "the echo's beep has no tail";
    EXPECT_GT(band(1047.0, 0.2, 0.2) / band(1047.0, 0.0, 0.12), 0.05) << "the reverb filter's tail";
    EXPECT_GT(band(1319.0, 0.2, 0.2) / band(1319.0, 0.0, 0.12), 0.03) << "the reverb zone's tail";
    EXPECT_EQ("", CompareWithReferenceRecording(held, "audio"));
    EXPECT_EQ("", CompareWithReferenceImage(Shot("audio"), ZORVA_SAMPLE_REFERENCE_FOLDER, "audio"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

TEST_F(EngineSampleTest, TheShadowsSampleThrowsTheCubesShadowFromEachOfItsThreeLights)
{
    Start("Shadows");
    constexpr long long kShotTick = 30;
    int lights = 0, shadowed = 0;
    const std::string console =
        RunSample("Shadows", kShotTick + 4,
                  [&](long long tick)
                  {
                      if (tick != kShotTick)
                          return;
                      RequestScreenshot("shadows.png", 0);
                      for (const char* name : {"Spot Light", "Point Light", "Directional Light"})
                          if (Light* light = ComponentOf<Light>(name))
                          {
                              ++lights;
                              shadowed += light->GetShadows().m_Type != 0 ? 1 : 0;
                          }
                  });
    EXPECT_EQ(3, lights);
    EXPECT_EQ(3, shadowed);
    EXPECT_EQ("", CompareWithReferenceImage(Shot("shadows"), ZORVA_SAMPLE_REFERENCE_FOLDER, "shadows"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

TEST_F(EngineSampleTest, TheNavigationSamplesAgentsWalkToTheirTargetsOverTheLink)
{
    Start("Navigation");
    // A second and a half in the agents are on their way to the link; the last of them has arrived and rests
    // long before the end.
    constexpr long long kShotTick = 90;
    constexpr long long kFrames = 600;
    const char* const names[] = {"Red Agent", "Green Agent", "Blue Agent"};
    constexpr int kAgents = 3;
    Vector3f targets[kAgents];
    float closest[kAgents] = {1e9f, 1e9f, 1e9f};
    bool approached[kAgents] = {true, true, true};
    long long arrivedAt[kAgents] = {-1, -1, -1};
    Vector3f arrivedPosition[kAgents];
    bool stayed[kAgents] = {true, true, true};
    std::string why[kAgents];
    bool placed = true, carried = false, linked = false;
    float previous[kAgents] = {1e9f, 1e9f, 1e9f};
    const std::string console =
        RunSample("Navigation", kFrames + 4,
                  [&](long long tick)
                  {
                      if (tick == kShotTick)
                          RequestScreenshot("navigation.png", 0);
                      if (tick < 2 || tick > kFrames)
                          return;
                      if (OffMeshLink* link = ComponentOf<OffMeshLink>("Gap Link"))
                          linked = linked || link->GetRuntimeRef() != 0;
                      for (int i = 0; i < kAgents; ++i)
                      {
                          NavMeshAgent* agent = ComponentOf<NavMeshAgent>(names[i]);
                          if (agent == nullptr || agent->GetCrowdHandle() == -1)
                          {
                              placed = false;
                              continue;
                          }
                          const Vector3f position = agent->GetGameObjectPtr()->GetTransformPtr()->GetPosition();
                          if (tick == 2)
                              targets[i] = Vector3f(-position.x, position.y, position.z);
                          const float distance = Magnitude(position - targets[i]);
                          // Never farther than a little sideways stepping around a neighbour allows.
                          if (arrivedAt[i] < 0 && distance > previous[i] + 0.1f)
                              approached[i] = false;
                          previous[i] = std::min(previous[i], distance);
                          closest[i] = std::min(closest[i], distance);
                          if (arrivedAt[i] < 0 && distance < 0.2f)
                              arrivedAt[i] = tick;
                          // It brakes to a stop there and rests (a second from its arrival).
                          if (arrivedAt[i] >= 0 && tick == arrivedAt[i] + 20)
                              arrivedPosition[i] = position;
                          if (arrivedAt[i] >= 0 && tick > arrivedAt[i] + 20 && tick < arrivedAt[i] + 55 &&
                              Magnitude(position - arrivedPosition[i]) > 0.01f && stayed[i])
                          {
                              stayed[i] = false;
                              why[i] = " moves " + std::to_string(Magnitude(position - arrivedPosition[i])) + " at " +
                                       std::to_string(tick - arrivedAt[i]) + " frames after its arrival";
                          }
                          dtAgentCrowd* crowd = GetNavMeshManager().GetCrowd();
                          if (crowd != nullptr && crowd->getAgent(agent->GetCrowdHandle()).state == kAgentTraversing &&
                              std::fabs(position.x) < 1.5f)
                              carried = true;
                      }
                  });
    EXPECT_TRUE(placed) << "every agent stands on the mesh";
    EXPECT_TRUE(linked) << "the link has its run-time connection";
    EXPECT_TRUE(carried) << "the link carries agents over the gap";
    for (int i = 0; i < kAgents; ++i)
    {
        EXPECT_TRUE(approached[i]) << names[i];
        EXPECT_GE(arrivedAt[i], 0) << names[i] << " comes within " << closest[i];
        EXPECT_TRUE(stayed[i]) << names[i] << why[i];
    }
    EXPECT_EQ("", CompareWithReferenceImage(Shot("navigation"), ZORVA_SAMPLE_REFERENCE_FOLDER, "navigation"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

TEST_F(EngineSampleTest, TheLightEffectsSampleShowsHalosAFlareWindAndEveryPrimitive)
{
    Start("LightEffects");
    // Two seconds in: the flare has faded in and the sparks have been blown sideways.
    constexpr long long kShotTick = 120;
    int halos = 0;
    int primitives = 0;
    bool primitivesComplete = true;
    float sparkDrift = 0.0f;
    const std::string console = RunSample(
        "LightEffects", kShotTick + 4,
        [&](long long tick)
        {
            if (tick != kShotTick)
                return;
            RequestScreenshot("lighteffects.png", 0);
            if (HaloManager* manager = GetHaloManager())
                halos = static_cast<int>(manager->GetHalos().size());
            // Each kind's collider class and built-in mesh; its components come in the order Transform,
            // MeshFilter, collider, MeshRenderer.
            const struct
            {
                const char* name;
                int collider;
                const char* mesh;
            } kinds[] = {{"Sphere", 135, "New-Sphere"},     {"Capsule", 136, "New-Capsule"},
                         {"Cylinder", 136, "New-Cylinder"}, {"Cube", 65, "Cube"},
                         {"Plane", 64, "New-Plane"},        {"Quad", 64, "Quad"}};
            for (const auto& kind : kinds)
                if (GameObject* primitive = FindSceneObject(kind.name))
                {
                    ++primitives;
                    SCOPED_TRACE(kind.name);
                    ASSERT_EQ(4, primitive->GetComponentCount());
                    EXPECT_EQ(MeshFilter::kClassID, primitive->GetComponentClassIDAtIndex(1));
                    EXPECT_EQ(kind.collider, primitive->GetComponentClassIDAtIndex(2));
                    EXPECT_EQ(23, primitive->GetComponentClassIDAtIndex(3));
                    auto* filter = static_cast<MeshFilter*>(primitive->FindComponentDerivedFrom(MeshFilter::kClassID));
                    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Resolve() : nullptr;
                    auto* renderer = static_cast<Renderer*>(primitive->FindComponentDerivedFrom(Renderer::kClassID));
                    primitivesComplete = primitivesComplete && mesh != nullptr &&
                                         std::string(mesh->GetName()) == kind.mesh && renderer != nullptr &&
                                         renderer->GetMaterial(0).Resolve() == GetDefaultDiffuseMaterial();
                    if (auto* capsule = dynamic_cast<CapsuleCollider*>(&primitive->GetComponentAtIndex(2)))
                    {
                        EXPECT_EQ(2.0f, capsule->m_Height);
                    }
                    if (auto* box = dynamic_cast<BoxCollider*>(&primitive->GetComponentAtIndex(2)))
                    {
                        EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), box->GetSize()) << "the cube mesh's size";
                    }
                }
            if (ParticleSystem* sparks = ComponentOf<ParticleSystem>("Windblown Sparks"))
            {
                const ParticleSystemParticles& particles = sparks->GetParticles();
                for (size_t i = 0; i < particles.GetCount(); ++i)
                    sparkDrift += particles.velocity[i].x;
            }
        });
    EXPECT_EQ(3, halos);
    EXPECT_EQ(6, primitives);
    EXPECT_TRUE(primitivesComplete) << "each primitive has its built-in mesh and the default material";
    EXPECT_GT(sparkDrift, 0.0f) << "the wind blows the sparks towards +x";
    EXPECT_EQ("", CompareWithReferenceImage(Shot("lighteffects"), ZORVA_SAMPLE_REFERENCE_FOLDER, "lighteffects"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

namespace enginesamples
{
// What reaches GL while the canvas sample renders one frame: markers for the player's render phases (the
// cameras, the overlay canvases, the GUI repaint) and the index count of every indexed draw, in order. The
// running GL's table is wrapped for that one frame and put back after it.
struct CanvasFrameRecord
{
    std::vector<std::string> events;
    const GLDispatchTable* original = nullptr;
    GLDispatchTable wrapped;
    PlayerServices::Step cameras = nullptr;
    PlayerServices::Step repaint = nullptr;
    ModuleHookTable::Hook overlay = nullptr;
};
CanvasFrameRecord g_CanvasFrame;

void GL_APIENTRY RecordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    g_CanvasFrame.events.push_back("draw " + std::to_string(count));
    g_CanvasFrame.original->glDrawElements(mode, count, type, indices);
}
void RecordCameras()
{
    g_CanvasFrame.events.push_back("cameras");
    g_CanvasFrame.cameras();
    g_CanvasFrame.events.push_back("cameras done");
}
void RecordOverlay()
{
    g_CanvasFrame.events.push_back("overlay");
    g_CanvasFrame.overlay();
    g_CanvasFrame.events.push_back("overlay done");
}
void RecordRepaint()
{
    g_CanvasFrame.events.push_back("repaint");
    if (g_CanvasFrame.repaint != nullptr)
        g_CanvasFrame.repaint();
}

void StartRecordingCanvasFrame()
{
    g_CanvasFrame.events.clear();
    g_CanvasFrame.original = &GetGL();
    g_CanvasFrame.wrapped = GetGL();
    g_CanvasFrame.wrapped.glDrawElements = &RecordDrawElements;
    SetGLDispatch(&g_CanvasFrame.wrapped);
    PlayerServices& services = GetPlayerServices();
    ModuleHookTable& hooks = GetModuleHookTable();
    g_CanvasFrame.cameras = std::exchange(services.renderOnscreenCameras, &RecordCameras);
    g_CanvasFrame.repaint = std::exchange(services.repaintGUI, &RecordRepaint);
    g_CanvasFrame.overlay = std::exchange(hooks.canvasRender, &RecordOverlay);
}

void StopRecordingCanvasFrame()
{
    if (g_CanvasFrame.original == nullptr)
        return;
    SetGLDispatch(g_CanvasFrame.original);
    GetPlayerServices().renderOnscreenCameras = g_CanvasFrame.cameras;
    GetPlayerServices().repaintGUI = g_CanvasFrame.repaint;
    GetModuleHookTable().canvasRender = g_CanvasFrame.overlay;
    g_CanvasFrame.original = nullptr;
}

size_t IndexOf(const std::vector<std::string>& events, const std::string& event, size_t from = 0)
{
    for (size_t i = from; i < events.size(); ++i)
        if (events[i] == event)
            return i;
    return events.size();
}

// The shot's pixel at (x, y) from the top left.
std::vector<int> PixelAt(const shell::RGBAImage& image, int x, int y)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

bool Near(const std::vector<int>& pixel, int r, int g, int b, int tolerance = 30)
{
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance;
}
} // namespace enginesamples

TEST_F(EngineSampleTest, TheCanvasSampleDrawsItsCameraCanvasWithTheSceneAndItsOverlayAfterTheCameras)
{
    Start("Canvas");
    constexpr long long kShotTick = 30;
    int rootCanvases = -1;
    const std::string console = RunSample("Canvas", kShotTick + 4,
                                          [&](long long tick)
                                          {
                                              if (tick == kShotTick - 1)
                                                  StartRecordingCanvasFrame();
                                              if (tick != kShotTick)
                                                  return;
                                              StopRecordingCanvasFrame();
                                              RequestScreenshot("canvas.png", 0);
                                              if (const auto* roots = UI::GetRootCanvasList())
                                                  rootCanvases = static_cast<int>(roots->size());
                                          });
    StopRecordingCanvasFrame();
    EXPECT_EQ(2, rootCanvases); // the nested badge canvas is no root

    // The camera canvas's one batch (its panel and four bars: 30 indices) is drawn by the camera, the overlay's
    // batches after every camera and before the GUI repaint.
    const std::vector<std::string>& events = g_CanvasFrame.events;
    const size_t cameras = IndexOf(events, "cameras"), camerasDone = IndexOf(events, "cameras done");
    const size_t overlay = IndexOf(events, "overlay"), overlayDone = IndexOf(events, "overlay done");
    const size_t repaint = IndexOf(events, "repaint");
    ASSERT_LT(camerasDone, events.size()) << ::testing::PrintToString(events);
    ASSERT_LT(overlayDone, events.size()) << ::testing::PrintToString(events);
    EXPECT_LT(cameras, IndexOf(events, "draw 30", cameras));
    EXPECT_GT(camerasDone, IndexOf(events, "draw 30", cameras));
    EXPECT_LT(camerasDone, overlay);
    EXPECT_LT(overlayDone, repaint);
    int overlayDraws = 0;
    for (size_t i = overlay; i < overlayDone; ++i)
        overlayDraws += events[i].rfind("draw ", 0) == 0 ? 1 : 0;
    EXPECT_GE(overlayDraws, 5) << ::testing::PrintToString(events);

    shell::RGBAImage shot;
    ASSERT_TRUE(shell::LoadPNGFile(Shot("canvas"), shot));
    ASSERT_EQ(800, shot.width);
    // The title bar across the top of the overlay, the camera canvas's teal panel behind it; a stripe under
    // the mask inside the frame, and the same stripe cut off left of the frame.
    for (const auto& [x, y, r, g, b] : std::vector<std::array<int, 5>>{
             {400, 43, 240, 150, 40}, {420, 120, 30, 120, 140}, {100, 150, 90, 200, 255}, {20, 150, 26, 28, 38}})
        EXPECT_TRUE(Near(PixelAt(shot, x, y), r, g, b))
            << x << "," << y << ": " << ::testing::PrintToString(PixelAt(shot, x, y));
    EXPECT_EQ("", CompareWithReferenceImage(Shot("canvas"), ZORVA_SAMPLE_REFERENCE_FOLDER, "canvas"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

TEST_F(EngineSampleTest, ThePhysics3DSampleSwingsItsDoorBreaksItsChainRollsItsCartAndWalksItsWalker)
{
    Start("Physics3D");
    // Two and a half seconds in the door is open, the weight has dropped and the walker is at the steps.
    constexpr long long kShotTick = 150;
    constexpr long long kFrames = 360;
    float doorLow = 0.0f, doorHigh = 0.0f;
    bool weightJointBefore = false, weightJointAfter = true;
    Vector3f cartStart, cartEnd, walkerStart, walkerEnd, weightStart, weightEnd;
    bool found = true;
    const std::string console =
        RunSample("Physics3D", kFrames + 4,
                  [&](long long tick)
                  {
                      if (tick == kShotTick)
                          RequestScreenshot("physics3d.png", 0);
                      if (tick < 2 || tick > kFrames)
                          return;
                      GameObject* door = FindSceneObject("Door");
                      GameObject* cart = FindSceneObject("Cart");
                      GameObject* walker = FindSceneObject("Walker");
                      GameObject* weight = FindSceneObject("Chain Weight");
                      if (door == nullptr || cart == nullptr || walker == nullptr || weight == nullptr)
                      {
                          found = false;
                          return;
                      }
                      // The door turns about y only: its angle from the rotation's y part.
                      const Quaternionf q = door->GetTransformPtr()->GetRotation();
                      const float yaw = 2.0f * std::atan2(q.y, q.w) * 57.29578f;
                      doorLow = std::min(doorLow, yaw);
                      doorHigh = std::max(doorHigh, yaw);
                      const bool jointed = weight->FindComponentDerivedFrom(Zorva::HingeJoint::kClassID) != nullptr;
                      if (tick == 2)
                      {
                          weightJointBefore = jointed;
                          cartStart = cart->GetTransformPtr()->GetPosition();
                          walkerStart = walker->GetTransformPtr()->GetPosition();
                          weightStart = weight->GetTransformPtr()->GetPosition();
                      }
                      if (tick == kFrames)
                      {
                          weightJointAfter = jointed;
                          cartEnd = cart->GetTransformPtr()->GetPosition();
                          walkerEnd = walker->GetTransformPtr()->GetPosition();
                          weightEnd = weight->GetTransformPtr()->GetPosition();
                      }
                  });
    ASSERT_TRUE(found) << "the door, the cart, the walker and the weight are in the scene";
    // The motor opens the door one way until the limit of 70 degrees holds it (a little give at the stop).
    EXPECT_GT(std::max(-doorLow, doorHigh), 45.0f) << doorLow << " .. " << doorHigh;
    EXPECT_LT(std::max(-doorLow, doorHigh), 73.0f) << doorLow << " .. " << doorHigh;
    EXPECT_TRUE(doorLow > -1.0f || doorHigh < 1.0f) << "it swings one way: " << doorLow << " .. " << doorHigh;
    // The weight's joint breaks once, its component goes, and the weight falls to the floor.
    EXPECT_TRUE(weightJointBefore);
    EXPECT_FALSE(weightJointAfter);
    size_t breaks = 0;
    for (size_t at = console.find("Chain Weight's joint broke"); at != std::string::npos;
         at = console.find("Chain Weight's joint broke", at + 1))
        ++breaks;
    EXPECT_EQ(1u, breaks) << console;
    EXPECT_LT(weightEnd.y, 0.5f) << "from " << weightStart.y;
    // The cart rolls down the ramp towards -x.
    EXPECT_LT(cartEnd.x, cartStart.x - 1.5f) << cartStart.x << " to " << cartEnd.x;
    // The walker slides along the back wall and climbs onto the top step (0.6 m up).
    EXPECT_GT(walkerEnd.x, walkerStart.x + 5.0f) << walkerStart.x << " to " << walkerEnd.x;
    EXPECT_GT(walkerEnd.y, walkerStart.y + 0.5f) << walkerStart.y << " to " << walkerEnd.y;
    EXPECT_NE(std::string::npos, console.find("Walker touched Back Wall")) << console;
    EXPECT_NE(std::string::npos, console.find("Walker touched Step 1")) << console;
    EXPECT_NE(std::string::npos, console.find("Walker touched Step 3")) << console;
    EXPECT_EQ("", CompareWithReferenceImage(Shot("physics3d"), ZORVA_SAMPLE_REFERENCE_FOLDER, "physics3d"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

namespace enginesamples
{
// One finger on the main window that presses, moves and lifts (screen points in pixels from the bottom left).
class DragFinger
{
  public:
    void Send(shell::TouchPhase phase, float x, float y)
    {
        shell::Application* application = shell::Application::Shared();
        shell::TouchEvent event;
        if (application != nullptr && m_Touches.Track(1, phase, x, kWindowHeight - y, 0.0, event))
            application->GetMainWindow().DeliverTouchEvent(event);
    }
    static constexpr float kWindowHeight = 450.0f;

  private:
    shell::TouchTracker m_Touches;
};

// The angle about y of a rotation, in degrees.
float YawOf(GameObject& object)
{
    const Quaternionf q = object.GetTransformPtr()->GetRotation();
    return 2.0f * std::atan2(q.y, q.w) * 57.29578f;
}

// The screen point of a scene object through the toolkit's input camera.
ZorvaEngine::Vector3 ScreenPointOf(const char* name)
{
    ZorvaEngine::Camera* camera = playsession::Finger::InterfaceCamera();
    GameObject* object = FindSceneObject(name);
    if (camera == nullptr || object == nullptr)
        return ZorvaEngine::Vector3(-1.0f, -1.0f, 0.0f);
    const Vector3f p = object->GetTransformPtr()->GetPosition();
    return camera->WorldToScreenPoint(ZorvaEngine::Vector3(p.x, p.y, p.z));
}
} // namespace enginesamples

TEST_F(EngineSampleTest, TheToolkitDemosMotionSceneTurnsTrailsFacesTiltsAndDragRotates)
{
    Start("ToolkitDemos");
    // Level 0, the motion scene: a drag across the drag-rotate box from tick 30 to 60, then the finger rests at
    // the top right of the screen (the pointer tilt follows it) until the shot; after it, a tap on the
    // interaction scene's button.
    constexpr long long kShotTick = 150;
    constexpr long long kFrames = 300;
    DragFinger finger;
    ZorvaEngine::Vector3 dragStart;
    float rotatorYawAt60 = 0.0f, rotatorYawAt90 = 0.0f, dragYawBefore = 0.0f, dragYawAfter = 0.0f;
    float followerLag = 0.0f, leaderTilt = 0.0f, squashedHeight = 1.0f;
    bool idleAtShot = false, breakAtShot = true;
    std::array<float, 3> windowYaws = {0.0f, 0.0f, 0.0f};
    Quaternionf boardBefore, boardAfter;
    ZorvaEngine::Vector3 buttonPoint;
    std::string levelAfterButton;
    bool found = true;
    const std::string console = RunSample(
        "ToolkitDemos", kFrames + 4,
        [&](long long tick)
        {
            GameObject* rotator = FindSceneObject("Rotator Box");
            GameObject* drag = FindSceneObject("Drag Rotate Box");
            GameObject* board = FindSceneObject("Pointer Tilt Board");
            GameObject* leader = FindSceneObject("Trail Leader");
            GameObject* follower = FindSceneObject("Trail Follower");
            if (tick == kFrames)
                levelAfterButton = scripthost::StringToUtf8(ZorvaEngine::Application::get_loadedLevelName());
            if (rotator == nullptr || drag == nullptr || board == nullptr || leader == nullptr || follower == nullptr)
            {
                // The level loads in the first frame; the scene button opens another after the shot.
                found = found && (tick < 2 || tick > kShotTick + 14);
                return;
            }
            // The idle box: its first break (the squash, as the first draw always moves on from the first break)
            // is at its deepest 0.4 seconds in; by the shot it is over and the idle bobs on.
            GameObject* idleBox = FindSceneObject("Idle Breaks Box");
            auto* idle = idleBox != nullptr
                             ? static_cast<Animation*>(idleBox->FindComponentDerivedFrom(Animation::kClassID))
                             : nullptr;
            if (idle != nullptr && tick == 26)
                squashedHeight = idleBox->GetTransformPtr()->GetLocalScale().y;
            if (idle != nullptr && tick == kShotTick)
            {
                idleAtShot = idle->IsPlaying("idle");
                breakAtShot = idle->IsPlaying("idle_squash") || idle->IsPlaying("idle_hop");
            }
            if (tick == 29)
            {
                dragYawBefore = YawOf(*drag);
                boardBefore = board->GetTransformPtr()->GetRotation();
                dragStart = ScreenPointOf("Drag Rotate Box");
            }
            if (tick == 30)
                finger.Send(shell::TouchPhase::kBegan, dragStart.x, dragStart.y);
            if (tick > 30 && tick <= 60)
                finger.Send(shell::TouchPhase::kMoved, dragStart.x + 4.0f * static_cast<float>(tick - 30), dragStart.y);
            if (tick == 61)
                finger.Send(shell::TouchPhase::kEnded, dragStart.x + 120.0f, dragStart.y);
            if (tick == 60)
                rotatorYawAt60 = YawOf(*rotator);
            if (tick == 80)
                finger.Send(shell::TouchPhase::kBegan, 760.0f, 420.0f);
            if (tick == 90)
            {
                rotatorYawAt90 = YawOf(*rotator);
                dragYawAfter = YawOf(*drag);
            }
            if (tick == kShotTick)
            {
                RequestScreenshot("toolkitdemos-motion.png", 0);
                boardAfter = board->GetTransformPtr()->GetRotation();
                const Vector3f trailed = follower->GetTransformPtr()->GetPosition();
                const Vector3f carried = leader->GetTransformPtr()->TransformPoint(Vector3f(0.0f, 0.0f, 0.9f));
                followerLag = Magnitude(trailed - carried);
                const Quaternionf q = leader->GetTransformPtr()->GetLocalRotation();
                leaderTilt = std::fabs(2.0f * std::atan2(q.z, q.w) * 57.29578f);
                const char* windows[] = {"Screen Yaw Left", "Screen Yaw Centre", "Screen Yaw Right"};
                for (int i = 0; i < 3; ++i)
                    if (GameObject* window = FindSceneObject(windows[i]))
                        windowYaws[i] = YawOf(*window);
            }
            if (tick == kShotTick + 1)
                finger.Send(shell::TouchPhase::kEnded, 760.0f, 420.0f);
            // The scene button opens the interaction scene.
            if (tick == kShotTick + 10)
            {
                buttonPoint = ScreenPointOf("Interaction Scene Button");
                finger.Send(shell::TouchPhase::kBegan, buttonPoint.x, buttonPoint.y);
            }
            if (tick == kShotTick + 14)
                finger.Send(shell::TouchPhase::kEnded, buttonPoint.x, buttonPoint.y);
        });
    ASSERT_TRUE(found) << "the exhibits are in the scene\n" << console;
    // A quarter turn a second: 45 degrees in half a second.
    EXPECT_NEAR(45.0f, std::fabs(rotatorYawAt90 - rotatorYawAt60), 1.0f);
    EXPECT_GT(std::fabs(dragYawAfter - dragYawBefore), 20.0f) << "the drag turns the box";
    EXPECT_GT(followerLag, 0.05f) << "the follower lags behind the leader";
    EXPECT_GT(leaderTilt, 1.0f) << "the leader leans against its sideways movement";
    EXPECT_GT(std::fabs(boardAfter.x - boardBefore.x) + std::fabs(boardAfter.y - boardBefore.y), 0.05f)
        << "the board tilts towards the finger";
    EXPECT_LT(windowYaws[0], -5.0f);
    EXPECT_NEAR(0.0f, windowYaws[1], 1.0f);
    EXPECT_GT(windowYaws[2], 5.0f);
    EXPECT_EQ(levelAfterButton, "Interaction");
    EXPECT_LT(squashedHeight, 0.85f) << "the first break squashes the idle box";
    EXPECT_TRUE(idleAtShot) << "the idle clip plays under the breaks";
    EXPECT_FALSE(breakAtShot) << "the first break is over and the next one waits at least two seconds";
    EXPECT_EQ("", CompareWithReferenceImage(Shot("toolkitdemos-motion"), ZORVA_SAMPLE_REFERENCE_FOLDER,
                                            "toolkitdemos-motion"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

namespace enginesamples
{
// The level's live behaviours whose script instance is a T.
template <class T> std::vector<T*> LiveInstances()
{
    std::vector<T*> found;
    core::vector<Object*> objects;
    Object::FindObjectsOfClass(MonoBehaviour::kClassID, &objects, false);
    for (Object* object : objects)
        if (auto* instance = dynamic_cast<T*>(static_cast<MonoBehaviour*>(object)->GetInstance()))
            found.push_back(instance);
    return found;
}

// The storage slot of that index in the grid, or null.
Toolkit::UIInvStorageSlot* StorageSlotAt(int32_t index)
{
    for (Toolkit::UIInvStorageSlot* slot : LiveInstances<Toolkit::UIInvStorageSlot>())
        if (slot->index == index && slot->storage != nullptr)
            return slot;
    return nullptr;
}

// The screen point of a behaviour's object through the toolkit's input camera.
ZorvaEngine::Vector3 ScreenPointOf(ZorvaEngine::MonoBehaviour* behaviour)
{
    ZorvaEngine::Camera* camera = playsession::Finger::InterfaceCamera();
    if (camera == nullptr || behaviour == nullptr)
        return ZorvaEngine::Vector3(-1.0f, -1.0f, 0.0f);
    return camera->WorldToScreenPoint(behaviour->get_transform()->get_position());
}

// The names of the clips played on the toolkit listener's source so far.
std::vector<std::string> PlayedClips()
{
    std::vector<std::string> names;
    ZorvaEngine::AudioListener* listener = Toolkit::UIToolkitTools::cachedListener;
    auto* source = Toolkit::UIToolkitTools::IsPresent(listener)
                       ? dynamic_cast<ZorvaEngine::AudioSource*>(listener->get_audio())
                       : nullptr;
    if (!Toolkit::UIToolkitTools::IsPresent(source))
        return names;
    for (const ::AudioSource::OneShot* shot : ScriptingObjectToObject<::AudioSource>(source)->GetOneShots())
        names.push_back(shot->clip != nullptr ? shot->clip->GetName() : "?");
    return names;
}

std::string ItemName(Toolkit::InvItemInstance* item)
{
    Toolkit::InvItemDefinition* definition = item != nullptr ? item->GetDefinition() : nullptr;
    return definition != nullptr ? scripthost::StringToUtf8(definition->name) : "-";
}
} // namespace enginesamples

TEST_F(EngineSampleTest, TheToolkitDemosInventorySceneEquipsPicksUpRefusesStoresAndSwaps)
{
    using Slot = Toolkit::InvItemDefinition::SlotKind;
    Start("ToolkitDemos");
    // Level 1, the inventory scene, loaded from level 0 as a scene button would. Then, a tap each (down and up
    // four frames later, 20 frames apart): the weapon slot picks the starting sword up, the body slot refuses it,
    // the first storage cell takes it, the body slot picks the mail up, the first cell swaps it for the sword,
    // the weapon slot takes the sword back, and the empty second cell, tapped with nothing held, does nothing;
    // then the random button equips an item.
    constexpr long long kFrames = 300;
    constexpr long long kShotTick = 280;
    DragFinger finger;
    long long loaded = -1;
    std::vector<std::string> seen;
    std::string trinketLabel, trinketColour;
    bool trinketIconShown = true, swordMountedAtStart = false, mountEmptiedWhileHeld = false;
    std::vector<Toolkit::InvItemInstance*> equippedBeforeRandom, equippedAfterRandom;
    std::vector<std::string> played;
    const auto loadout = []() -> Toolkit::InvLoadout*
    {
        const std::vector<Toolkit::InvLoadout*> found = LiveInstances<Toolkit::InvLoadout>();
        return found.empty() ? nullptr : found.front();
    };
    const auto loadoutSlot = [](Slot kind) -> Toolkit::UIInvLoadoutSlot*
    {
        for (Toolkit::UIInvLoadoutSlot* slot : LiveInstances<Toolkit::UIInvLoadoutSlot>())
            if (slot->slot == kind)
                return slot;
        return nullptr;
    };
    const auto weaponMounted = []
    {
        for (Toolkit::InvMountPoint* point : LiveInstances<Toolkit::InvMountPoint>())
            if (point->slot == Slot::Weapon)
                return point->shownObject != nullptr;
        return false;
    };
    const auto equipped = [&]
    {
        std::vector<Toolkit::InvItemInstance*> items;
        for (int kind = 1; kind <= 8; ++kind)
            items.push_back(loadout() != nullptr ? loadout()->GetInSlot(static_cast<Slot>(kind)) : nullptr);
        return items;
    };
    const std::string console = RunSample(
        "ToolkitDemos", kFrames + 4,
        [&](long long tick)
        {
            if (tick == 2)
            {
                // The starting items' qualities and levels and the random button's item are drawn at random.
                ZorvaEngine::SeedRandomGenerator(playsession::kSessionSeed);
                ZorvaEngine::Application::LoadLevel(1);
            }
            if (loaded < 0)
            {
                if (tick > 2 && loadout() != nullptr && loadoutSlot(Slot::Weapon) != nullptr)
                    loaded = tick;
                return;
            }
            const long long t = tick - loaded;
            const auto tap = [&](ZorvaEngine::MonoBehaviour* target, const char* what)
            {
                const ZorvaEngine::Vector3 p = ScreenPointOf(target);
                finger.Send(shell::TouchPhase::kBegan, p.x, p.y);
                seen.push_back(std::string(what) + ":");
            };
            const auto lift = [&](ZorvaEngine::MonoBehaviour* target)
            {
                const ZorvaEngine::Vector3 p = ScreenPointOf(target);
                finger.Send(shell::TouchPhase::kEnded, p.x, p.y);
            };
            // The tap's outcome: what the hand holds now.
            const auto held = [&] { seen.back() += " holds " + ItemName(Toolkit::UIInvSlot::heldItem); };
            ZorvaEngine::MonoBehaviour* targets[] = {
                loadoutSlot(Slot::Weapon), loadoutSlot(Slot::Body),   StorageSlotAt(0), loadoutSlot(Slot::Body),
                StorageSlotAt(0),          loadoutSlot(Slot::Weapon), StorageSlotAt(1)};
            const char* names[] = {"weapon", "body", "cell 0", "body", "cell 0", "weapon", "cell 1"};
            if (t == 20)
            {
                swordMountedAtStart = weaponMounted();
                Toolkit::UIInvLoadoutSlot* trinket = loadoutSlot(Slot::Trinket);
                if (trinket != nullptr && trinket->label != nullptr && trinket->icon != nullptr &&
                    trinket->background != nullptr)
                {
                    trinketLabel = scripthost::StringToUtf8(trinket->label->GetText());
                    const ZorvaEngine::Color c = trinket->background->GetColor();
                    const ZorvaEngine::Color q = Toolkit::InvItemInstance::QualityColor(
                        trinket->GetItem() != nullptr ? trinket->GetItem()->quality : 0);
                    trinketColour = c.r == q.r && c.g == q.g && c.b == q.b ? "quality colour" : "other colour";
                    trinketIconShown = trinket->icon->get_enabled();
                }
            }
            for (int i = 0; i < 7; ++i)
            {
                if (t == 30 + 20 * i)
                    tap(targets[i], names[i]);
                if (t == 34 + 20 * i)
                    lift(targets[i]);
                if (t == 40 + 20 * i)
                    held();
            }
            if (t == 45)
                mountEmptiedWhileHeld = !weaponMounted();
            if (t == 180)
            {
                played = PlayedClips();
                equippedBeforeRandom = equipped();
                for (Toolkit::InvRandomEquipButton* button : LiveInstances<Toolkit::InvRandomEquipButton>())
                    tap(button, "random");
            }
            if (t == 184)
                for (Toolkit::InvRandomEquipButton* button : LiveInstances<Toolkit::InvRandomEquipButton>())
                    lift(button);
            if (t == 200)
                equippedAfterRandom = equipped();
            // The finger rests on the weapon slot, and its sword's tooltip shows there (as the input camera asks
            // for it when the pointer rests on a slot) until the shot.
            if (t == 205)
                finger.Send(shell::TouchPhase::kBegan, ScreenPointOf(loadoutSlot(Slot::Weapon)).x,
                            ScreenPointOf(loadoutSlot(Slot::Weapon)).y);
            if (t == 210)
                if (Toolkit::UIInvLoadoutSlot* weapon = loadoutSlot(Slot::Weapon))
                    weapon->OnTooltipChanged(true);
            if (tick == kShotTick + 1)
                finger.Send(shell::TouchPhase::kCancelled, ScreenPointOf(loadoutSlot(Slot::Weapon)).x,
                            ScreenPointOf(loadoutSlot(Slot::Weapon)).y);
            if (tick == kShotTick)
                RequestScreenshot("toolkitdemos-inventory.png", 0);
        });
    ASSERT_GE(loaded, 0) << "the inventory level loads\n" << console;
    ASSERT_LT(loaded + 200, kShotTick);
    EXPECT_TRUE(swordMountedAtStart) << "the starting sword is shown at the weapon mount";
    EXPECT_TRUE(mountEmptiedWhileHeld) << "picking the sword up empties the weapon mount";
    EXPECT_FALSE(trinketIconShown) << "the plain stone has no icon atlas";
    EXPECT_NE(trinketLabel.find("Plain Stone"), std::string::npos) << trinketLabel;
    EXPECT_EQ(trinketColour, "quality colour");
    EXPECT_EQ((std::vector<std::string>{"weapon: holds Sword", "body: holds Sword", "cell 0: holds -",
                                        "body: holds Chain Mail", "cell 0: holds Sword", "weapon: holds -",
                                        "cell 1: holds -", "random:"}),
              seen);
    EXPECT_EQ((std::vector<std::string>{"Pick", "Refuse", "Place", "Pick", "Pick", "Place"}), played);
    EXPECT_NE(equippedAfterRandom, equippedBeforeRandom) << "the random button equips a new item";
    EXPECT_EQ("", CompareWithReferenceImage(Shot("toolkitdemos-inventory"), ZORVA_SAMPLE_REFERENCE_FOLDER,
                                            "toolkitdemos-inventory"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}

namespace enginesamples
{
template <class T> T* FirstLive()
{
    const std::vector<T*> found = LiveInstances<T>();
    return found.empty() ? nullptr : found.front();
}

// The T on the object of that name, or null.
template <class T> T* BehaviourOn(const char* name)
{
    for (T* behaviour : LiveInstances<T>())
        if (scripthost::StringToUtf8(behaviour->get_gameObject()->get_name()) == name)
            return behaviour;
    return nullptr;
}

Toolkit::UIPopupMenu* PopupNamed(const char* name)
{
    return BehaviourOn<Toolkit::UIPopupMenu>(name);
}

// The open list's label of that text, or null.
Toolkit::UITextWidget* OpenItem(Toolkit::UIPopupMenu* popup, const char* text)
{
    Toolkit::GrowableList<Toolkit::UITextWidget*>* labels = popup != nullptr ? popup->itemLabels : nullptr;
    for (int32_t i = 0; labels != nullptr && i < labels->count; ++i)
        if (Toolkit::UITextWidget* label = labels->Get(i);
            label != nullptr && scripthost::StringToUtf8(label->GetText()) == text)
            return label;
    return nullptr;
}

std::string Rgb(const ZorvaEngine::Color& c)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f %.2f %.2f", c.r, c.g, c.b);
    return text;
}
} // namespace enginesamples

TEST_F(EngineSampleTest, TheToolkitDemosInteractionSceneRevealsTintsPicksDragsFetchesChatsTranslatesAndLoads)
{
    Start("ToolkitDemos");
    // Level 2, the interaction scene, loaded from level 0. Then, through the finger: a tap three quarters along
    // the slider, the colour menu opened and "Blue" chosen, the red token dragged onto the drop area and the blue
    // one onto the stamp pad, the language menu opened and "French" chosen; the shot; then the scene button.
    constexpr long long kFrames = 300;
    constexpr long long kShotTick = 250;
    DragFinger finger;
    long long loaded = -1;
    std::string revealEarly, revealLate, sliderTint, pickedColour, greetingBefore, greetingAfter, redParent;
    std::string levelAfterButton;
    float sliderValue = 0.0f;
    int feedLines = 0, fetchedWidth = 0, fetchedHeight = 0, stamps = 0, shaderLevel = 0, expectedShaderLevel = -1;
    bool blueTokenGone = false;
    ZorvaEngine::Vector3 from, to;
    const auto screenOf = [](const char* name) { return ScreenPointOf(name); };
    const auto drag = [&](long long t, long long start, const char* token, const char* target)
    {
        if (t == start)
        {
            from = screenOf(token);
            to = screenOf(target);
            finger.Send(shell::TouchPhase::kBegan, from.x, from.y);
        }
        if (t > start && t <= start + 12)
        {
            const float k = static_cast<float>(t - start) / 12.0f;
            finger.Send(shell::TouchPhase::kMoved, from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
        }
        if (t == start + 14)
            finger.Send(shell::TouchPhase::kEnded, to.x, to.y);
    };
    const auto tapAt = [&](long long t, long long start, const ZorvaEngine::Vector3& p)
    {
        if (t == start)
            finger.Send(shell::TouchPhase::kBegan, p.x, p.y);
        if (t == start + 4)
            finger.Send(shell::TouchPhase::kEnded, p.x, p.y);
    };
    const auto text = [](const char* name)
    {
        auto* label = BehaviourOn<Toolkit::UITextWidget>(name);
        return label != nullptr ? scripthost::StringToUtf8(label->GetText()) : std::string("?");
    };
    const std::string console = RunSample(
        "ToolkitDemos", kFrames + 4,
        [&](long long tick)
        {
            if (tick == 2)
                ZorvaEngine::Application::LoadLevel(2);
            if (loaded < 0)
            {
                if (tick > 2 && FirstLive<Toolkit::DemoTextReveal>() != nullptr)
                    loaded = tick;
                return;
            }
            const long long t = tick - loaded;
            if (t == 12)
                revealEarly = text("Revealed Text");
            if (t == 20)
            {
                const ZorvaEngine::Vector3 centre = screenOf("Slider");
                GameObject* slider = FindSceneObject("Slider");
                ZorvaEngine::Camera* camera = playsession::Finger::InterfaceCamera();
                // Three quarters along the 300-unit track, from its left end (the slider's origin).
                const Vector3f edge = slider->GetTransformPtr()->TransformPoint(Vector3f(225.0f, 0.0f, 0.0f));
                const ZorvaEngine::Vector3 p = camera->WorldToScreenPoint(ZorvaEngine::Vector3(edge.x, edge.y, edge.z));
                from = ZorvaEngine::Vector3(p.x, centre.y, 0.0f);
            }
            tapAt(t, 20, from);
            if (t == 40)
            {
                if (auto* slider = FirstLive<Toolkit::UIValueSlider>())
                    sliderValue = slider->GetValue();
                if (auto* sprite = BehaviourOn<Toolkit::UISpriteWidget>("Tinted Swatch"))
                    sliderTint = Rgb(sprite->GetColor());
            }
            tapAt(t, 45, screenOf("Colour Menu"));
            if (t == 65)
                to = ScreenPointOf(OpenItem(PopupNamed("Colour Menu"), "Blue"));
            tapAt(t, 66, to);
            if (t == 90)
                if (auto* sprite = BehaviourOn<Toolkit::UISpriteWidget>("Picked Colour"))
                    pickedColour = Rgb(sprite->GetColor());
            drag(t, 95, "Red Token", "Drop Area");
            if (t == 120)
                if (GameObject* red = FindSceneObject("Red Token"))
                    redParent = red->GetTransformPtr()->GetParent() != nullptr
                                    ? red->GetTransformPtr()->GetParent()->GetGameObject().GetName()
                                    : "-";
            drag(t, 125, "Blue Token", "Stamp Pad");
            if (t == 150)
            {
                blueTokenGone = FindSceneObject("Blue Token") == nullptr;
                // The stamps the pad made: its children of the stamp's name.
                stamps = 0;
                if (GameObject* pad = FindSceneObject("Stamp Pad"))
                    for (Transform* child : pad->GetTransformPtr()->GetChildrenInternal())
                        stamps += std::string(child->GetGameObject().GetName()).rfind("Token Stamp", 0) == 0 ? 1 : 0;
                greetingBefore = text("Greeting");
            }
            tapAt(t, 152, screenOf("Language Menu"));
            if (t == 172)
                to = ScreenPointOf(OpenItem(PopupNamed("Language Menu"), "French"));
            tapAt(t, 173, to);
            if (t == 195)
            {
                greetingAfter = text("Greeting");
                if (auto* fetch = FirstLive<Toolkit::DemoTextureFetch>(); fetch != nullptr && fetch->texture != nullptr)
                {
                    fetchedWidth = fetch->texture->get_width();
                    fetchedHeight = fetch->texture->get_height();
                }
                if (auto* feed = FirstLive<Toolkit::UITextFeed>(); feed != nullptr && feed->entries != nullptr)
                    feedLines = feed->entries->count;
                if (auto* detail = FirstLive<Toolkit::DemoShaderDetail>())
                {
                    shaderLevel = detail->appliedLevel;
                    expectedShaderLevel = (ZorvaEngine::QualitySettings::GetQualityLevel() + 1) * 100;
                }
                revealLate = text("Revealed Text");
            }
            if (tick == kShotTick)
                RequestScreenshot("toolkitdemos-interaction.png", 0);
            if (tick == kShotTick + 2)
                from = screenOf("Open Inventory Button");
            if (tick >= kShotTick + 2)
                tapAt(tick, kShotTick + 2, from);
            if (tick == kFrames)
                levelAfterButton = scripthost::StringToUtf8(ZorvaEngine::Application::get_loadedLevelName());
        });
    ASSERT_GE(loaded, 0) << "the interaction level loads\n" << console;
    EXPECT_FALSE(revealEarly.empty());
    EXPECT_LT(revealEarly.size(), revealLate.size()) << revealEarly;
    EXPECT_EQ(revealLate, "Hello! This text types itself out.\nA short pause after each sentence.");
    EXPECT_NEAR(sliderValue, 0.75f, 0.03f);
    // Between yellow (at 0.5) and green (at 1): about halfway at three quarters.
    EXPECT_EQ(sliderTint, Rgb(ZorvaEngine::Color(2.0f * (1.0f - sliderValue), 1.0f, 0.0f, 1.0f)));
    EXPECT_EQ(pickedColour, "0.00 0.00 1.00");
    EXPECT_EQ(redParent, "Drop Area");
    EXPECT_TRUE(blueTokenGone) << "the stamp pad takes the token";
    EXPECT_EQ(stamps, 1);
    EXPECT_EQ(greetingBefore, "Hello, skier!");
    EXPECT_EQ(greetingAfter, "Bonjour, skieur !");
    EXPECT_EQ(fetchedWidth, 160);
    EXPECT_EQ(fetchedHeight, 100);
    EXPECT_GE(feedLines, 30) << "the chat box's sample lines";
    EXPECT_EQ(shaderLevel, expectedShaderLevel);
    EXPECT_EQ(levelAfterButton, "Inventory") << "the scene button opens the inventory scene";
    EXPECT_EQ("", CompareWithReferenceImage(Shot("toolkitdemos-interaction"), ZORVA_SAMPLE_REFERENCE_FOLDER,
                                            "toolkitdemos-interaction"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}
