// The procedural-texture kit: its package blob, the linker's renumbering and outputs, the generator's
// determinism, and the double's scripted failures.

#include "Platform/ProceduralKit/ProceduralKit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace proceduralkit;

namespace
{
// Inputs and outputs share one UID space, so 1 to 3 and 10 to 11 must stay apart. The tests use
// these numbers directly: 2 is the seed that is later made constant, 3 the time the waves follow,
// 10 and 11 the two outputs.
Package TwoOutputs()
{
    Package package;
    package.inputs.push_back({1, 8, {3, 2, 0, 0}, "$outputsize"});
    package.inputs.push_back({2, 4, {5, 0, 0, 0}, "$randomseed"});
    package.inputs.push_back({3, 0, {0, 0, 0, 0}, "$time"});
    PackageOutput noise;
    noise.uid = 10;
    noise.pattern = kPatternNoise;
    noise.colourA[3] = 0.0f;
    PackageOutput waves;
    waves.uid = 11;
    waves.pattern = kPatternWaves;
    // The link to "$time" is a UID, not an index, so it has to be renumbered along with the input
    // when a second copy is pushed.
    waves.phaseInput = 3;
    package.outputs = {noise, waves};
    package.prototypes = {"A"};
    return package;
}

// The linker's callback is a plain function pointer, so its records go into a global. Each entry
// is the kind, then the previous and the fresh UID, kept in the order of the calls because the
// tests read entries by position.
std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> g_Renumbered;
void Record(void*, uint32_t kind, uint32_t previous, uint32_t fresh)
{
    g_Renumbered.push_back({kind, {previous, fresh}});
}

// Owns one linker context and one handle for the length of a test. It holds only a reference to
// the kit, so the kit must outlive it, and the destructor gives the handle back before the context
// it was made from.
struct Linker
{
    ProceduralKit& kit;
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    explicit Linker(ProceduralKit& k) : kit(k)
    {
        EXPECT_EQ(0, kit.CreateLinkerContext(&context, kSubstanceLinkerAPIVersion, kSubstanceLinkerPlatform));
        // The callback is registered before any push, so the first renumbering already reaches
        // Record.
        EXPECT_EQ(0, kit.SetLinkerCallback(context, kSubstanceLinkerCallbackUIDCollision, &Record));
        EXPECT_EQ(0, kit.CreateLinkerHandle(&handle, context));
    }
    ~Linker()
    {
        kit.ReleaseLinkerHandle(handle);
        kit.ReleaseLinkerContext(context);
    }
    int Push(const std::vector<uint8_t>& bytes)
    {
        return kit.substanceLinkerHandlePushAssemblyMemory(handle, bytes.data(), bytes.size());
    }
    // Links what has been pushed, selected and made constant so far and starts an engine on the
    // result. Later selections do not reach that engine. The caller releases it with
    // ReleaseHandle.
    SubstanceHandle* Engine(SubstanceEngineContext* engineContext)
    {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        EXPECT_EQ(0, kit.substanceLinkerHandleLink(handle, &bytes, &size));
        SubstanceHandle* engine = nullptr;
        EXPECT_EQ(0, kit.substanceHandleInit(&engine, engineContext, bytes, size, nullptr));
        return engine;
    }
};

class ProceduralKitTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The records are global and would otherwise carry over from the test that ran before.
        g_Renumbered.clear();
        ASSERT_EQ(0, kit.CreateEngineContext(&engineContext));
    }
    void TearDown() override { kit.ReleaseEngineContext(engineContext); }
    ProceduralKit kit;
    SubstanceEngineContext* engineContext = nullptr;
};
} // namespace

TEST_F(ProceduralKitTest, PackagesRoundTripAndDamagedOnesAreRefused)
{
    const std::vector<uint8_t> bytes = WritePackage(TwoOutputs());
    Package read;
    ASSERT_TRUE(ReadPackage(bytes.data(), bytes.size(), read));
    ASSERT_EQ(3u, read.inputs.size());
    EXPECT_EQ("$randomseed", read.inputs[1].name);
    EXPECT_EQ(5.0f, read.inputs[1].defaults[0]);
    ASSERT_EQ(2u, read.outputs.size());
    EXPECT_EQ(3u, read.outputs[1].phaseInput);
    EXPECT_EQ(std::vector<std::string>{"A"}, read.prototypes);
    // Every proper prefix, from zero bytes up to one byte short, must be refused, so no cut can
    // pass for a smaller package.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(ReadPackage(bytes.data(), cut, read)) << cut;
    // One byte past the end is refused too: a package has to fill its buffer exactly.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadPackage(longer.data(), longer.size(), read));
    Package duplicate = TwoOutputs();
    duplicate.outputs[1].uid = 2; // an input's UID
    const std::vector<uint8_t> clash = WritePackage(duplicate);
    EXPECT_FALSE(ReadPackage(clash.data(), clash.size(), read));
    // The UID that drives an output's phase must belong to an input of the same package; 77
    // belongs to none.
    Package dangling = TwoOutputs();
    dangling.outputs[1].phaseInput = 77;
    const std::vector<uint8_t> unknown = WritePackage(dangling);
    EXPECT_FALSE(ReadPackage(unknown.data(), unknown.size(), read));
    EXPECT_FALSE(ReadPackage(nullptr, 10, read));
}

// The package holds three inputs and two outputs, so a second push collides five times. Inputs are
// reported first and outputs after them, each group in package order.
TEST_F(ProceduralKitTest, ASecondPushOfOnePackageRenumbersItsUIDsAndSaysSo)
{
    Linker linker(kit);
    const std::vector<uint8_t> bytes = WritePackage(TwoOutputs());
    ASSERT_EQ(0, linker.Push(bytes));
    EXPECT_TRUE(g_Renumbered.empty());
    ASSERT_EQ(0, linker.Push(bytes));
    ASSERT_EQ(5u, g_Renumbered.size());
    // Entries 0 to 2 carry kind 1, the inputs; entries 3 and 4 carry kind 0, the outputs.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(1u, g_Renumbered[i].first);
    EXPECT_EQ(0u, g_Renumbered[3].first);
    EXPECT_EQ(10u, g_Renumbered[3].second.first);
    // Entry 4 is the second copy's waves output and entry 2 its "$time" input; the last number of
    // an entry is the fresh UID.
    const uint32_t secondWaves = g_Renumbered[4].second.second;
    const uint32_t secondTime = g_Renumbered[2].second.second;
    EXPECT_NE(11u, secondWaves);
    // Both copies render; the second's waves follow its own "$time".
    EXPECT_EQ(0, kit.substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_Select, 11));
    EXPECT_EQ(0, kit.substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_Select, secondWaves));
    EXPECT_EQ(kKitUnknownOutput,
              kit.substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_Select, 999));
    EXPECT_EQ(kKitBadMode, kit.substanceLinkerHandleSelectOutputs(linker.handle, 5, 11));
    SubstanceHandle* engine = linker.Engine(engineContext);
    ASSERT_NE(nullptr, engine);
    SubstanceInputDesc desc;
    // The search ends at the first index GetInputDesc refuses. Zero also stands for "not found",
    // which the check for 5 rules out: three inputs of the first copy, then the third of the
    // second.
    uint32_t timeIndex = 0;
    for (uint32_t i = 0; kit.GetInputDesc(engine, i, &desc) == 0; ++i)
        if (desc.uid == secondTime)
            timeIndex = i;
    EXPECT_EQ(5u, timeIndex);
    SubstanceRenderedOutput before, after, first;
    ASSERT_EQ(0, kit.RenderOutput(engine, secondWaves, &before));
    const float phase[4] = {0.25f, 0, 0, 0};
    // Input values are set by index, whereas outputs are rendered by UID.
    ASSERT_EQ(0, kit.SetInputValue(engine, timeIndex, phase));
    ASSERT_EQ(0, kit.RenderOutput(engine, secondWaves, &after));
    ASSERT_EQ(0, kit.RenderOutput(engine, 11, &first));
    EXPECT_NE(before.pixels, after.pixels);
    // The first copy is rendered after the change and still matches the second's earlier picture,
    // so the new time reached one copy only.
    EXPECT_EQ(before.pixels, first.pixels);
    EXPECT_EQ(kKitUnknownOutput, kit.RenderOutput(engine, 10, &first)); // not selected
    kit.ReleaseHandle(engine);
}

TEST_F(ProceduralKitTest, OutputsAreAFunctionOfSizeSeedAndInputsWithTheirMipChain)
{
    Linker linker(kit);
    ASSERT_EQ(0, linker.Push(WritePackage(TwoOutputs())));
    ShuffleRecord record;
    // Red, green and blue come from the same channels of output 10, and alpha from channel 0, so
    // the sources run 0, 1, 2, 0.
    for (int c = 0; c < 4; ++c)
        record.channels[c] = {10, static_cast<uint32_t>(c == 3 ? 0 : c), 0.0f, 1.0f};
    uint32_t shuffled = 0;
    EXPECT_EQ(kKitUnsupportedFormat, kit.CreateShuffledOutput(linker.handle, &shuffled, 7, 0, 2, &record));
    ASSERT_EQ(0, kit.CreateShuffledOutput(linker.handle, &shuffled, 0, 0, 2, &record));
    const int32_t seed[4] = {9, 0, 0, 0};
    // A constant is set by UID, and before linking, because it is built into the program.
    EXPECT_EQ(0, kit.SetConstantInput(linker.handle, 2, seed));
    EXPECT_EQ(kKitUnknownInput, kit.SetConstantInput(linker.handle, 42, seed));
    kit.substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_Select, shuffled);
    kit.substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_Select, 10);
    SubstanceHandle* engine = linker.Engine(engineContext);
    // The constant seed is no longer an input of the program.
    SubstanceInputDesc desc;
    std::vector<uint32_t> listed;
    for (uint32_t i = 0; kit.GetInputDesc(engine, i, &desc) == 0; ++i)
        listed.push_back(desc.uid);
    // With the seed gone the indices close up: "$outputsize" stays at 0 and "$time" moves from 2
    // to 1.
    EXPECT_EQ((std::vector<uint32_t>{1, 3}), listed);
    SubstanceRenderedOutput noise, alpha;
    ASSERT_EQ(0, kit.RenderOutput(engine, 10, &noise));
    ASSERT_EQ(0, kit.RenderOutput(engine, shuffled, &alpha));
    EXPECT_EQ(8, noise.width); // "$outputsize" 3, 2
    EXPECT_EQ(4, noise.height);
    EXPECT_EQ(4, noise.mipCount);
    // The levels are 8x4, 4x2, 2x1 and 1x1, which is 32 + 8 + 2 + 1 = 43 pixels of four bytes, or
    // 172 bytes.
    EXPECT_EQ(static_cast<size_t>((32 + 8 + 2 + 1) * 4), noise.pixels.size());
    // Only the 32 pixels of the largest level are compared, one pixel of four bytes per step.
    for (size_t p = 0; p < 32 * 4; p += 4)
    {
        EXPECT_EQ(noise.pixels[p], alpha.pixels[p + 3]); // alpha from the red channel
        EXPECT_EQ(noise.pixels[p], alpha.pixels[p]);
    }
    // The same program and values give the same pixels; another seed others.
    SubstanceRenderedOutput again;
    kit.RenderOutput(engine, 10, &again);
    EXPECT_EQ(noise.pixels, again.pixels);
    // An exponent of 20 would ask for 1048576 pixels, so the limit of 2 to the power of 10
    // applies.
    const float size[4] = {20, 1, 0, 0}; // held to 1024 pixels a side
    kit.SetInputValue(engine, 0, size);
    kit.RenderOutput(engine, 10, &again);
    EXPECT_EQ(1024, again.width);
    kit.ReleaseHandle(engine);

    // A cached program (byte count 0) reads its own recorded size; a damaged one is refused.
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    kit.substanceLinkerHandleLink(linker.handle, &bytes, &count);
    SubstanceHandle* cached = nullptr;
    EXPECT_EQ(0, kit.substanceHandleInit(&cached, engineContext, bytes, 0, nullptr));
    kit.ReleaseHandle(cached);
    // The damage is done to a copy, since the linked bytes are only lent out through a const
    // pointer.
    std::vector<uint8_t> damaged(bytes, bytes + count);
    // Flipping a bit changes the byte whatever it held, so the program is sure to differ from the
    // linked one.
    damaged[4] ^= 0x40;
    EXPECT_EQ(kKitBadProgram, kit.substanceHandleInit(&cached, engineContext, damaged.data(), damaged.size(), nullptr));
}

TEST_F(ProceduralKitTest, TheDoubleFailsTheScriptedCallAndCountsEveryCall)
{
    ScriptedProceduralKit scripted;
    // The last argument counts from zero: the call before it succeeds, the call at index 1 returns
    // 7, and the script is then used up.
    scripted.FailCall(KitOperation::CreateLinkerHandle, 7, 1);
    SubstanceLinkerContext* context = nullptr;
    ASSERT_EQ(0, scripted.CreateLinkerContext(&context, kSubstanceLinkerAPIVersion, kSubstanceLinkerPlatform));
    SubstanceLinkerHandle* first = nullptr;
    SubstanceLinkerHandle* second = nullptr;
    EXPECT_EQ(0, scripted.CreateLinkerHandle(&first, context));
    EXPECT_EQ(7, scripted.CreateLinkerHandle(&second, context));
    EXPECT_EQ(0, scripted.CreateLinkerHandle(&second, context)); // once only
    // The failed call is counted along with the two that succeeded.
    EXPECT_EQ(3, scripted.CallCount(KitOperation::CreateLinkerHandle));
    scripted.ReleaseLinkerHandle(first);
    scripted.ReleaseLinkerHandle(second);
    scripted.ReleaseLinkerContext(context);
    // The double keeps the kit's own argument checks: an API version of 1 is refused without any
    // script.
    EXPECT_EQ(kKitBadArgument, scripted.CreateLinkerContext(&context, 1, kSubstanceLinkerPlatform));
}
