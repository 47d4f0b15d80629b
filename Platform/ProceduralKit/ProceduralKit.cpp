/*
 * Builds linked programs from pushed packages and renders their outputs as deterministic RGBA
 * textures. On the linker side a handle gathers inputs, outputs, shuffles and a selection in one
 * Program, and linking serialises that into a byte blob. On the engine side the blob is parsed
 * into a handle with one current value per input; rendering turns those values into a size, a
 * seed, base pixels, optional channel shuffling and finally a mip chain. Both sides ask
 * ScriptedResult first, so a test double can replace an operation's outcome before arguments are
 * checked or state changes.
 */
#include "Platform/ProceduralKit/ProceduralKit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace proceduralkit;

struct SubstanceLinkerContext
{
    SubstanceLinkerUIDCallback callback = nullptr;
};

// State of one link job. The context is borrowed, not owned: pushes read the callback through it,
// so it has to outlive them, and releasing the handle leaves it alone.
struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context = nullptr;
    Program program; // what the pushes, shuffles, constants and selection have built so far
    // Backs the pointer handed out by the link call. Linking again on the same handle replaces
    // this buffer, so bytes from the earlier link must not be used after that.
    std::vector<uint8_t> linked;

    // Inputs, outputs and shuffles share one number space, so a UID held by one kind is also taken
    // for the other two.
    bool UIDInUse(uint32_t uid) const
    {
        for (const ProgramInput& input : program.inputs)
            if (input.input.uid == uid)
                return true;
        for (const PackageOutput& output : program.outputs)
            if (output.uid == uid)
                return true;
        for (const ProgramShuffle& shuffle : program.shuffles)
            if (shuffle.uid == uid)
                return true;
        return false;
    }
    // Goes one past the largest number held by the handle or found in reserved; gaps are not
    // reused. With UIDs 3 and 7 in the handle and 9 reserved the answer is 10, and with nothing
    // held it is 1, which leaves 0 free to mean "no input".
    uint32_t FreeUID(const std::set<uint32_t>& reserved) const
    {
        uint32_t uid = 1;
        for (const ProgramInput& input : program.inputs)
            uid = std::max(uid, input.input.uid + 1);
        for (const PackageOutput& output : program.outputs)
            uid = std::max(uid, output.uid + 1);
        for (const ProgramShuffle& shuffle : program.shuffles)
            uid = std::max(uid, shuffle.uid + 1);
        // The set is ordered, so its last element is the largest reserved UID.
        if (!reserved.empty())
            uid = std::max(uid, *reserved.rbegin() + 1);
        return uid;
    }
};

struct SubstanceEngineContext
{
};

// A parsed program with its current input values. listed translates the caller's index into a
// program index: with three inputs of which the second is constant it holds {0, 2}, so caller
// index 1 reaches program input 2. values runs parallel to program.inputs, constants included, and
// the two must keep the same length and order.
struct SubstanceHandle
{
    Program program;
    std::vector<size_t> listed;               // program input index of each listed (non-constant) input
    std::vector<std::array<float, 4>> values; // per program input
};

namespace
{
// Null stands for the built-in generator.
std::atomic<ProceduralKit*> g_Kit{nullptr};

constexpr float kTwoPi = 6.28318530718f;

// A hash of integers to [0, 1), the same on every machine.
float Hash(uint32_t a, uint32_t b, uint32_t seed)
{
    // The multiplications wrap modulo 2^32, which unsigned arithmetic guarantees, and the shifts
    // then carry high bits down into the low ones that are kept.
    uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // A float represents any 24-bit integer exactly, so the division cannot round up to 1.0.
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

// Eases t in [0, 1] so that the slope is zero at both ends; noise cells then meet without visible
// creases. For example 0.25 becomes 0.15625, while 0 and 1 stay put.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

struct RenderContext
{
    const SubstanceHandle& handle;
    int width;
    int height;
    uint32_t seed;

    // Finds the current value by UID, constant inputs included. Null means that no input has this
    // UID, and callers then keep their own default.
    const std::array<float, 4>* ValueOf(uint32_t uid) const
    {
        for (size_t i = 0; i < handle.program.inputs.size(); ++i)
            if (handle.program.inputs[i].input.uid == uid)
                return &handle.values[i];
        return nullptr;
    }
};

// Pattern value in [0, 1] at (u, v).
float PatternValue(const PackageOutput& output, float u, float v, float phase, uint32_t seed)
{
    // The result is the blend factor between the output's two colours: 0 gives colourA, 1 gives
    // colourB. Scale is the number of cells, waves or rings per unit of distance; phase affects
    // waves and rings but not the checker or the noise.
    const float scale = output.scale;
    switch (output.pattern)
    {
    case kPatternChecker:
    {
        // With scale 4, the point (0.3, 0.6) falls in cell (1, 2); the sum 3 is odd, so the value
        // is 1.
        const auto cx = static_cast<int64_t>(std::floor(u * scale));
        const auto cy = static_cast<int64_t>(std::floor(v * scale));
        return ((cx + cy) & 1) != 0 ? 1.0f : 0.0f;
    }
    case kPatternWaves:
        // The cosine factor varies between 0.5 and 1 down the image. It only weakens the wave
        // around its middle value, so the result stays in [0, 1]; at v = 0.5 it spans 0.25 to
        // 0.75.
        return 0.5f + 0.5f * std::sin(kTwoPi * (u * scale + phase)) * (0.75f + 0.25f * std::cos(kTwoPi * v));
    case kPatternNoise:
    {
        // Three octaves, each twice as fine and half as strong as the one before.
        float sum = 0.0f, weight = 4.0f / 7.0f, cells = scale;
        // The weights are 4/7, 2/7 and 1/7. They add up to 1, which keeps the sum in the same
        // range as a single hash value.
        for (uint32_t octave = 0; octave < 3; ++octave, weight *= 0.5f, cells *= 2.0f)
        {
            const float x = u * cells, y = v * cells;
            const float fx = std::floor(x), fy = std::floor(y);
            const auto ix = static_cast<uint32_t>(static_cast<int64_t>(fx)),
                       iy = static_cast<uint32_t>(static_cast<int64_t>(fy));
            const float tx = Smooth(x - fx), ty = Smooth(y - fy);
            // A different seed per octave keeps the finer grids from repeating the values of the
            // coarser one.
            const uint32_t s = seed + octave * 0x9E3779B9u;
            // The four corners of the cell are hashed by their grid position. Neighbouring cells
            // therefore compute identical values for the corners they share, and the blend is
            // continuous across the border.
            const float a = Hash(ix, iy, s), b = Hash(ix + 1, iy, s);
            const float c = Hash(ix, iy + 1, s), d = Hash(ix + 1, iy + 1, s);
            const float bottom = a + (b - a) * tx, top = c + (d - c) * tx;
            sum += weight * (bottom + (top - bottom) * ty);
        }
        return sum;
    }
    case kPatternRings:
    // An unrecognised pattern code is drawn as rings.
    default:
    {
        const float dx = u - 0.5f, dy = v - 0.5f;
        // Doubled so that the middle of an image edge is at distance 1; the corners lie at about
        // 1.41. Because phase is subtracted below, a growing phase moves the rings outwards.
        const float distance = std::sqrt(dx * dx + dy * dy) * 2.0f;
        return 0.5f + 0.5f * std::cos(kTwoPi * (distance * scale - phase));
    }
    }
}

uint8_t ToByte(float value)
{
    // The argument order matters: max(0, NaN) yields its first argument, so NaN ends up as 0 and
    // never reaches lround.
    const float clamped = std::min(1.0f, std::max(0.0f, value));
    // Rounds to nearest with halves going up: 0.5 gives 127.5 and so 128.
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

// Level 0 of a base output as RGBA bytes.
std::vector<uint8_t> RenderBase(const RenderContext& context, const PackageOutput& output)
{
    // An output that reads no matching input is drawn with phase 0 and a white tint, which leaves
    // its colours unchanged.
    float phase = 0.0f;
    if (const std::array<float, 4>* value = context.ValueOf(output.phaseInput))
        phase = (*value)[0];
    float tint[3] = {1, 1, 1};
    if (const std::array<float, 4>* value = context.ValueOf(output.tintInput))
        for (int c = 0; c < 3; ++c)
            tint[c] = (*value)[c];
    std::vector<uint8_t> pixels(static_cast<size_t>(context.width) * context.height * 4);
    for (int y = 0; y < context.height; ++y)
        for (int x = 0; x < context.width; ++x)
        {
            // Samples are taken at pixel centres, so u and v stay strictly between 0 and 1. In a
            // row 4 pixels wide u is 0.125, 0.375, 0.625 and 0.875.
            const float u = (x + 0.5f) / context.width, v = (y + 0.5f) / context.height;
            const float t = PatternValue(output, u, v, phase, context.seed);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * context.width + x) * 4];
            for (int c = 0; c < 4; ++c)
            {
                const float mixed = output.colourA[c] + (output.colourB[c] - output.colourA[c]) * t;
                // The tint applies to the three colour channels and leaves alpha as blended.
                // Products above 1 are cut off by ToByte.
                p[c] = ToByte(c < 3 ? mixed * tint[c] : mixed);
            }
        }
    return pixels;
}

// Counts the levels from the given size down to 1 x 1, level 0 included. 256 x 64 has 9: the
// height reaches 1 after six halvings and stays there while the width goes on.
int FullChainLength(int width, int height)
{
    int levels = 1;
    while (width > 1 || height > 1)
    {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

// Appends the levels below level 0 by averaging 2 x 2 blocks.
void AppendMipChain(SubstanceRenderedOutput& output)
{
    // Expects pixels to hold exactly level 0, with width, height and mipCount already set. Each
    // pass reads the level written by the pass before it.
    int width = output.width, height = output.height;
    size_t levelStart = 0;
    for (int level = 1; level < output.mipCount; ++level)
    {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        // Levels are addressed by offset and not by pointer, since the resize below may move the
        // buffer.
        const size_t start = output.pixels.size();
        output.pixels.resize(start + static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                        {
                            // When one side is already 1 pixel, the clamp reads that row or column
                            // twice instead of running past it. Going from 4 x 1 to 2 x 1, each
                            // result is the average of two pixels, both counted twice.
                            const int sx = std::min(width - 1, x * 2 + dx), sy = std::min(height - 1, y * 2 + dy);
                            sum += output.pixels[levelStart + (static_cast<size_t>(sy) * width + sx) * 4 + c];
                        }
                    // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 11 and 11 sum to 43
                    // and give 11, where plain truncation would give 10.
                    output.pixels[start + (static_cast<size_t>(y) * w + x) * 4 + c] =
                        static_cast<uint8_t>((sum + 2) / 4);
                }
        levelStart = start;
        width = w;
        height = h;
    }
}

int ClampSizeLog2(float value)
{
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // caught together with the negative values.
    if (!(value >= 0.0f))
        return 0;
    // The fraction is dropped before the limit applies: 8.9 gives 8 and 12 gives 10.
    return std::min(kMaxOutputSizeLog2, static_cast<int>(value));
}
} // namespace

ProceduralKit& GetProceduralKit()
{
    static ProceduralKit s_Generator;
    // Pairs with the release store in SetProceduralKit, so a thread that sees a newly installed
    // kit also sees it fully constructed.
    ProceduralKit* kit = g_Kit.load(std::memory_order_acquire);
    return kit != nullptr ? *kit : s_Generator;
}

void SetProceduralKit(ProceduralKit* kit)
{
    // Only the pointer is stored. The caller keeps ownership and must keep the kit alive while it
    // is installed or while a reference from GetProceduralKit is still in use.
    g_Kit.store(kit, std::memory_order_release);
}

int ProceduralKit::CreateLinkerContext(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t platform)
{
    // A nonzero scripted code wins over the argument checks and skips the whole operation, so out
    // parameters keep what they held. The other operations begin the same way.
    if (const int scripted = ScriptedResult(KitOperation::CreateLinkerContext))
        return scripted;
    if (context == nullptr || apiVersion != kSubstanceLinkerAPIVersion || platform != kSubstanceLinkerPlatform)
        return kKitBadArgument;
    *context = new SubstanceLinkerContext;
    return kKitOK;
}

int ProceduralKit::SetLinkerCallback(SubstanceLinkerContext* context, uint32_t kind,
                                     SubstanceLinkerUIDCallback callback)
{
    if (const int scripted = ScriptedResult(KitOperation::SetLinkerCallback))
        return scripted;
    if (context == nullptr || kind != kSubstanceLinkerCallbackUIDCollision)
        return kKitBadArgument;
    // Null switches the notifications off. Handles reach the callback through their context at
    // push time, so a change also applies to handles that already exist.
    context->callback = callback;
    return kKitOK;
}

int ProceduralKit::CreateLinkerHandle(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (const int scripted = ScriptedResult(KitOperation::CreateLinkerHandle))
        return scripted;
    if (handle == nullptr || context == nullptr)
        return kKitBadArgument;
    *handle = new SubstanceLinkerHandle;
    (*handle)->context = context;
    return kKitOK;
}

int ProceduralKit::substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* bytes,
                                                           size_t size)
{
    if (const int scripted = ScriptedResult(KitOperation::PushAssemblyMemory))
        return scripted;
    if (handle == nullptr)
        return kKitBadArgument;
    // The package is parsed and renumbered in local variables, and the handle's program changes
    // only at the very end. A package that fails to parse leaves the handle as it was.
    Package package;
    if (!ReadPackage(static_cast<const uint8_t*>(bytes), size, package))
        return kKitBadPackage;
    // UIDs the handle already holds are renumbered in this copy, and the caller hears of each.
    std::map<uint32_t, uint32_t> renumbered;
    // Numbers already handed to entries of this package. They are not in the handle yet, so
    // UIDInUse alone would miss them.
    std::set<uint32_t> reserved;
    // Returns the UID an entry will have in the handle: its own if free, otherwise a fresh one.
    // Suppose the handle holds inputs 1 and 2 and output 3, and the same package is pushed again:
    // its entries become 4, 5 and 6, and an output that read input 1 now reads 4.
    auto assign = [&](uint32_t uid, uint32_t kind)
    {
        if (!handle->UIDInUse(uid) && reserved.count(uid) == 0)
        {
            reserved.insert(uid);
            return uid;
        }
        // The fresh number must also avoid the package's own UIDs, including those of entries not
        // visited yet; otherwise it could take the number of a later entry and force that one to
        // change too.
        std::set<uint32_t> taken = reserved;
        for (const PackageInput& input : package.inputs)
            taken.insert(input.uid);
        for (const PackageOutput& output : package.outputs)
            taken.insert(output.uid);
        const uint32_t fresh = handle->FreeUID(taken);
        reserved.insert(fresh);
        renumbered[uid] = fresh;
        if (handle->context->callback != nullptr)
            handle->context->callback(nullptr, kind, uid, fresh);
        return fresh;
    };
    // Inputs go first: the outputs refer to them by UID, and the references can be translated only
    // once the new input numbers are known.
    std::vector<ProgramInput> inputs;
    for (const PackageInput& input : package.inputs)
    {
        ProgramInput added;
        added.input = input;
        added.input.uid = assign(input.uid, 1);
        inputs.push_back(added);
    }
    auto mapped = [&](uint32_t uid)
    {
        const auto found = renumbered.find(uid);
        return found != renumbered.end() ? found->second : uid;
    };
    std::vector<PackageOutput> outputs;
    for (const PackageOutput& output : package.outputs)
    {
        PackageOutput added = output;
        added.uid = assign(output.uid, 0);
        // 0 means that the output reads no such input, so it is kept and not looked up.
        added.phaseInput = output.phaseInput != 0 ? mapped(output.phaseInput) : 0;
        added.tintInput = output.tintInput != 0 ? mapped(output.tintInput) : 0;
        outputs.push_back(added);
    }
    handle->program.inputs.insert(handle->program.inputs.end(), inputs.begin(), inputs.end());
    handle->program.outputs.insert(handle->program.outputs.end(), outputs.begin(), outputs.end());
    return kKitOK;
}

int ProceduralKit::CreateShuffledOutput(SubstanceLinkerHandle* handle, uint32_t* outputUID, int formatCode,
                                        int mipCount, int constant, const ShuffleRecord* record)
{
    if (const int scripted = ScriptedResult(KitOperation::CreateShuffledOutput))
        return scripted;
    if (handle == nullptr || outputUID == nullptr || record == nullptr || constant != kSubstanceShuffleConstant ||
        mipCount < 0)
        return kKitBadArgument;
    if (formatCode != 0)
        return kKitUnsupportedFormat;
    // Sources are searched among the base outputs only, so a shuffle cannot be built on another
    // shuffle and rendering needs no recursion.
    for (const ShuffleChannel& channel : record->channels)
    {
        const bool known = std::any_of(handle->program.outputs.begin(), handle->program.outputs.end(),
                                       [&](const PackageOutput& o) { return o.uid == channel.sourceUID; });
        if (!known || channel.sourceChannel > 3)
            return kKitUnknownSource;
    }
    ProgramShuffle shuffle;
    // The shuffle draws its number from the space shared with inputs and outputs. A package pushed
    // later that uses the same number is renumbered around it.
    shuffle.uid = handle->FreeUID({});
    shuffle.formatCode = formatCode;
    shuffle.mipCount = mipCount;
    shuffle.record = *record;
    handle->program.shuffles.push_back(shuffle);
    *outputUID = shuffle.uid;
    return kKitOK;
}

int ProceduralKit::SetConstantInput(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t values[4])
{
    if (const int scripted = ScriptedResult(KitOperation::SetConstantInput))
        return scripted;
    if (handle == nullptr || values == nullptr)
        return kKitBadArgument;
    // The integers are stored as given and become floats when an engine handle is made. From then
    // on the input is no longer listed, so engine callers can neither enumerate nor change it.
    for (ProgramInput& input : handle->program.inputs)
        if (input.input.uid == inputUID)
        {
            input.constant = true;
            std::copy(values, values + 4, input.constantValue);
            return kKitOK;
        }
    return kKitUnknownInput;
}

int ProceduralKit::substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, int mode, uint32_t uid)
{
    if (const int scripted = ScriptedResult(KitOperation::SelectOutputs))
        return scripted;
    if (handle == nullptr)
        return kKitBadArgument;
    std::vector<uint32_t>& selected = handle->program.selected;
    if (mode == kSubstanceLinkerSelectClear)
    {
        // The UID argument is ignored in this mode.
        selected.clear();
        return kKitOK;
    }
    if (mode != Substance_Linker_Select_Select)
        return kKitBadMode;
    const bool known = std::any_of(handle->program.outputs.begin(), handle->program.outputs.end(),
                                   [&](const PackageOutput& o) { return o.uid == uid; }) ||
                       std::any_of(handle->program.shuffles.begin(), handle->program.shuffles.end(),
                                   [&](const ProgramShuffle& s) { return s.uid == uid; });
    if (!known)
        return kKitUnknownOutput;
    // Selecting the same UID twice succeeds without a second entry, and the order of first
    // selection is kept.
    if (std::find(selected.begin(), selected.end(), uid) == selected.end())
        selected.push_back(uid);
    return kKitOK;
}

int ProceduralKit::substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** bytes, size_t* size)
{
    if (const int scripted = ScriptedResult(KitOperation::Link))
        return scripted;
    if (handle == nullptr || bytes == nullptr || size == nullptr)
        return kKitBadArgument;
    // Without a selection the program produces every output of the pushed packages.
    Program program = handle->program;
    // The default selection goes into the copy, not into the handle. The handle's own selection
    // stays empty, so outputs pushed later are included by the next link as well.
    if (program.selected.empty())
        for (const PackageOutput& output : program.outputs)
            program.selected.push_back(output.uid);
    handle->linked = WriteProgram(program);
    *bytes = handle->linked.data();
    *size = handle->linked.size();
    return kKitOK;
}

int ProceduralKit::ReleaseLinkerHandle(SubstanceLinkerHandle* handle)
{
    if (const int scripted = ScriptedResult(KitOperation::ReleaseLinkerHandle))
        return scripted;
    // A scripted failure returns before this point, so the object still exists and can be released
    // by another call. The other release operations work alike.
    delete handle;
    return kKitOK;
}

int ProceduralKit::ReleaseLinkerContext(SubstanceLinkerContext* context)
{
    if (const int scripted = ScriptedResult(KitOperation::ReleaseLinkerContext))
        return scripted;
    delete context;
    return kKitOK;
}

int ProceduralKit::CreateEngineContext(SubstanceEngineContext** context)
{
    if (const int scripted = ScriptedResult(KitOperation::CreateEngineContext))
        return scripted;
    if (context == nullptr)
        return kKitBadArgument;
    *context = new SubstanceEngineContext;
    return kKitOK;
}

int ProceduralKit::ReleaseEngineContext(SubstanceEngineContext* context)
{
    if (const int scripted = ScriptedResult(KitOperation::ReleaseEngineContext))
        return scripted;
    delete context;
    return kKitOK;
}

int ProceduralKit::substanceHandleInit(SubstanceHandle** handle, SubstanceEngineContext* context, const uint8_t* bytes,
                                       size_t size, void*)
{
    if (const int scripted = ScriptedResult(KitOperation::HandleInit))
        return scripted;
    // The context only has to be present; the handle keeps no reference to it.
    if (handle == nullptr || context == nullptr || bytes == nullptr)
        return kKitBadArgument;
    auto* made = new SubstanceHandle;
    if (!ReadProgram(bytes, size, made->program))
    {
        // The caller's handle pointer is written only after a complete setup, so on this path it
        // keeps its former value.
        delete made;
        return kKitBadProgram;
    }
    // Fills values for all inputs but listed only for the changeable ones. Rendering can then look
    // up constants like any other value, while the caller's indices skip them.
    for (size_t i = 0; i < made->program.inputs.size(); ++i)
    {
        const ProgramInput& input = made->program.inputs[i];
        std::array<float, 4> value{};
        for (int c = 0; c < 4; ++c)
            value[c] = input.constant ? static_cast<float>(input.constantValue[c]) : input.input.defaults[c];
        made->values.push_back(value);
        if (!input.constant)
            made->listed.push_back(i);
    }
    *handle = made;
    return kKitOK;
}

int ProceduralKit::ReleaseHandle(SubstanceHandle* handle)
{
    if (const int scripted = ScriptedResult(KitOperation::ReleaseHandle))
        return scripted;
    delete handle;
    return kKitOK;
}

int ProceduralKit::GetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc)
{
    if (const int scripted = ScriptedResult(KitOperation::GetInputDesc))
        return scripted;
    if (handle == nullptr || desc == nullptr)
        return kKitBadArgument;
    if (index >= handle->listed.size())
        return kKitNoFurtherInput;
    const PackageInput& input = handle->program.inputs[handle->listed[index]].input;
    desc->uid = input.uid;
    desc->type = input.type;
    // These are the package's defaults; values set since through SetInputValue do not show up
    // here.
    std::copy(input.defaults, input.defaults + 4, desc->defaults);
    desc->name = input.name.c_str();
    return kKitOK;
}

int ProceduralKit::SetInputValue(SubstanceHandle* handle, uint32_t index, const float values[4])
{
    if (const int scripted = ScriptedResult(KitOperation::SetInputValue))
        return scripted;
    if (handle == nullptr || values == nullptr)
        return kKitBadArgument;
    if (index >= handle->listed.size())
        return kKitNoFurtherInput;
    // Goes through listed, so a constant cannot be overwritten. The four floats are stored
    // unchecked against the input's type, and limits are applied where rendering uses them.
    std::copy(values, values + 4, handle->values[handle->listed[index]].begin());
    return kKitOK;
}

int ProceduralKit::RenderOutput(SubstanceHandle* handle, uint32_t outputUID, SubstanceRenderedOutput* output)
{
    if (const int scripted = ScriptedResult(KitOperation::RenderOutput))
        return scripted;
    if (handle == nullptr || output == nullptr)
        return kKitBadArgument;
    const Program& program = handle->program;
    // A selected output also produces the shuffled outputs built on it (what their textures render).
    auto selected = [&](uint32_t uid)
    { return std::find(program.selected.begin(), program.selected.end(), uid) != program.selected.end(); };
    // Being a source of a selected shuffle is not enough: a base output must be selected itself to
    // be rendered on its own. For a shuffle, either its own selection or that of one source will
    // do.
    bool produced = selected(outputUID);
    for (const ProgramShuffle& shuffle : program.shuffles)
        if (shuffle.uid == outputUID)
            for (const ShuffleChannel& channel : shuffle.record.channels)
                produced = produced || selected(channel.sourceUID);
    if (!produced)
        return kKitUnknownOutput;

    // Size and seed: the first input of each built-in name (constant or not).
    int widthLog2 = kDefaultOutputSizeLog2, heightLog2 = kDefaultOutputSizeLog2;
    uint32_t seed = 0;
    for (size_t i = 0; i < program.inputs.size(); ++i)
    {
        const std::string& name = program.inputs[i].input.name;
        if (name == "$outputsize")
        {
            // The first two components are exponents, so the values (9, 8) give 512 x 256. The
            // size belongs to the program and is the same whichever output is rendered.
            widthLog2 = ClampSizeLog2(handle->values[i][0]);
            heightLog2 = ClampSizeLog2(handle->values[i][1]);
            break;
        }
    }
    for (size_t i = 0; i < program.inputs.size(); ++i)
        if (program.inputs[i].input.name == "$randomseed")
        {
            const float value = handle->values[i][0];
            // The detour through a signed 64-bit integer gives negative seeds a defined result,
            // since converting a negative float straight to unsigned is undefined. 3.9 becomes 3
            // and -1 becomes 0xFFFFFFFF; NaN and infinities become 0.
            seed = std::isfinite(value) ? static_cast<uint32_t>(static_cast<int64_t>(value)) : 0u;
            break;
        }
    RenderContext context{*handle, 1 << widthLog2, 1 << heightLog2, seed};

    auto findBase = [&](uint32_t uid) -> const PackageOutput*
    {
        for (const PackageOutput& o : program.outputs)
            if (o.uid == uid)
                return &o;
        return nullptr;
    };
    // Stays 0 for a base output, which below means the full chain; a shuffle brings its own count.
    int mipCount = 0;
    std::vector<uint8_t> level0;
    if (const PackageOutput* base = findBase(outputUID))
        level0 = RenderBase(context, *base);
    else
    {
        const ProgramShuffle* shuffle = nullptr;
        for (const ProgramShuffle& s : program.shuffles)
            if (s.uid == outputUID)
                shuffle = &s;
        if (shuffle == nullptr)
            return kKitUnknownOutput;
        mipCount = shuffle->mipCount;
        std::map<uint32_t, std::vector<uint8_t>> sources;
        for (const ShuffleChannel& channel : shuffle->record.channels)
        {
            const PackageOutput* source = findBase(channel.sourceUID);
            // The program was read from bytes, so the conditions that CreateShuffledOutput
            // enforces are tested again before they serve as a pointer and an offset.
            if (source == nullptr || channel.sourceChannel > 3)
                return kKitBadProgram;
            // Channels often share a source, so each distinct one is rendered once and kept by
            // UID.
            if (sources.count(channel.sourceUID) == 0)
                sources[channel.sourceUID] = RenderBase(context, *source);
        }
        level0.resize(static_cast<size_t>(context.width) * context.height * 4);
        for (size_t p = 0; p < level0.size(); p += 4)
            for (int c = 0; c < 4; ++c)
            {
                const ShuffleChannel& channel = shuffle->record.channels[c];
                const uint8_t value = sources[channel.sourceUID][p + channel.sourceChannel];
                // Levels remap the byte linearly, 0 to levelA and 255 to levelB. With levelA 1 and
                // levelB 0 the channel is inverted: 128 becomes 127.
                if (shuffle->record.useLevels != 0)
                    level0[p + c] = ToByte(channel.levelA +
                                           (channel.levelB - channel.levelA) * (static_cast<float>(value) / 255.0f));
                else
                    level0[p + c] = value;
            }
    }
    const int full = FullChainLength(context.width, context.height);
    output->width = context.width;
    output->height = context.height;
    // A request beyond the full chain is cut: at 256 x 256 the chain has 9 levels, so 12 gives 9.
    output->mipCount = mipCount == 0 ? full : std::min(mipCount, full);
    output->pixels = std::move(level0);
    // Must come last, because it reads the size, level count and level 0 pixels assigned just
    // above. No failure is possible after those assignments begin, so a failed call leaves the
    // caller's output untouched.
    AppendMipChain(*output);
    return kKitOK;
}

void ScriptedProceduralKit::FailCall(KitOperation operation, int code, int skip)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // There is one rule per operation, so a new one replaces a rule that has not fired yet. A code
    // of 0 amounts to removing the rule.
    m_Rules[static_cast<size_t>(operation)] = Rule{code, skip};
}

int ScriptedProceduralKit::CallCount(KitOperation operation) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Counts[static_cast<size_t>(operation)];
}

void ScriptedProceduralKit::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Rules = {};
    m_Counts = {};
}

int ScriptedProceduralKit::ScriptedResult(KitOperation operation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto at = static_cast<size_t>(operation);
    // Counted before the rule is looked at, so failed and skipped calls count too, as do calls
    // later refused for bad arguments.
    ++m_Counts[at];
    Rule& rule = m_Rules[at];
    if (rule.code == 0)
        return kKitOK;
    // With skip 2 the first two calls run normally, the third returns the code and the fourth runs
    // again.
    if (rule.skip > 0)
    {
        --rule.skip;
        return kKitOK;
    }
    const int code = rule.code;
    // A rule fires once. The code is copied beforehand because rule refers to the array entry
    // being cleared.
    rule = Rule{};
    return code;
}
