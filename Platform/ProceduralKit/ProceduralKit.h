#pragma once
// The procedural-texture kit as procedural materials call it: a linker that combines packages into one linked
// program (with outputs whose channels are shuffled from other outputs, constant inputs and a selection of
// outputs), and an engine that runs a linked program and renders its outputs. Every operation answers 0 on
// success and a nonzero error code (KitError) otherwise.
//
// Behind it is a small deterministic generator of ours: each output's pixels are a function of the output's
// pattern, the values of the inputs it reads, the "$outputsize" value (log2 of width and height) and the
// "$randomseed" value; nothing else (no clock, no global state). Packages and programs are the blobs of
// ProceduralPackage.h.
//
// The kit is reached through GetProceduralKit; SetProceduralKit installs another (the double below; null
// restores the default). Threads: linker and engine objects belong to one thread at a time; the kit itself
// keeps no state, so two threads may use different objects at once.

#include "Platform/ProceduralKit/ProceduralPackage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceEngineContext;
struct SubstanceHandle;

// Called while a package is pushed, whenever the linker gives a UID of the package a new number because the
// linker already holds it: kind 0 for an output, 1 for an input.
using SubstanceLinkerUIDCallback = void (*)(void* ignored, uint32_t kind, uint32_t previousUID, uint32_t newUID);

// One input of an engine handle; the first word is the input's UID. The name stays valid with the handle.
struct SubstanceInputDesc
{
    uint32_t uid = 0;
    uint32_t type = 0;
    float defaults[4] = {0, 0, 0, 0};
    const char* name = "";
};

// A rendered output: RGBA bytes (R first) of the whole mip chain, level 0 first.
struct SubstanceRenderedOutput
{
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    int mipCount = 0;
};

enum KitError : int
{
    kKitOK = 0,
    kKitBadArgument = 1,
    kKitBadPackage = 2,
    kKitUnsupportedFormat = 3,
    kKitUnknownSource = 4,
    kKitUnknownInput = 5,
    kKitUnknownOutput = 6,
    kKitBadMode = 7,
    kKitBadProgram = 9,
    kKitNoFurtherInput = 10,
    kKitScriptedFailure = 99,
};

// The operations, for the double's scripted failures and counts.
enum class KitOperation : int
{
    CreateLinkerContext,
    SetLinkerCallback,
    CreateLinkerHandle,
    PushAssemblyMemory,
    CreateShuffledOutput,
    SetConstantInput,
    SelectOutputs,
    Link,
    ReleaseLinkerHandle,
    ReleaseLinkerContext,
    CreateEngineContext,
    ReleaseEngineContext,
    HandleInit,
    ReleaseHandle,
    GetInputDesc,
    SetInputValue,
    RenderOutput,
    Count,
};

constexpr uint32_t kSubstanceLinkerAPIVersion = 0x10001;
constexpr uint32_t kSubstanceLinkerPlatform = 19;
constexpr uint32_t kSubstanceLinkerCallbackUIDCollision = 4;
constexpr int kSubstanceLinkerSelectClear = 2;
constexpr int Substance_Linker_Select_Select = 1;
constexpr int kSubstanceShuffleConstant = 2;
// The largest "$outputsize" exponent rendered (1024 pixels a side), so a value cannot ask for gigabytes.
constexpr int kMaxOutputSizeLog2 = 10;
constexpr int kDefaultOutputSizeLog2 = 8;

class ProceduralKit
{
  public:
    virtual ~ProceduralKit() = default;

    // --- Linker ---------------------------------------------------------------------------------------------
    int CreateLinkerContext(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t platform);
    int SetLinkerCallback(SubstanceLinkerContext* context, uint32_t kind, SubstanceLinkerUIDCallback callback);
    int CreateLinkerHandle(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
    // Adds one package (copied); the same package may be pushed more than once, each push a copy of its own.
    int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* bytes, size_t size);
    // A new output whose channels come from the record's sources. Only format code 0 (RGBA bytes) is
    // generated; the compressed codes are refused.
    int CreateShuffledOutput(SubstanceLinkerHandle* handle, uint32_t* outputUID, int formatCode, int mipCount,
                             int constant, const proceduralkit::ShuffleRecord* record);
    int SetConstantInput(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t values[4]);
    // Mode 2 clears the selection, mode 1 selects the UID.
    int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, int mode, uint32_t uid);
    // The bytes stay the handle's until it is released. With nothing selected every output of the pushed
    // packages is produced (shuffled outputs only when selected).
    int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** bytes, size_t* size);
    int ReleaseLinkerHandle(SubstanceLinkerHandle* handle);
    int ReleaseLinkerContext(SubstanceLinkerContext* context);

    // --- Engine ---------------------------------------------------------------------------------------------
    int CreateEngineContext(SubstanceEngineContext** context);
    int ReleaseEngineContext(SubstanceEngineContext* context);
    // A byte count of 0 takes the program's own recorded size. The bytes are read during the call only.
    int substanceHandleInit(SubstanceHandle** handle, SubstanceEngineContext* context, const uint8_t* bytes,
                            size_t size, void* reserved);
    int ReleaseHandle(SubstanceHandle* handle);
    // kKitNoFurtherInput past the last input.
    int GetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc);
    int SetInputValue(SubstanceHandle* handle, uint32_t index, const float values[4]);
    // Renders a selected output, or a shuffled output one of whose sources is selected: full chain for mip count
    // 0, else that many levels (at most the full chain).
    int RenderOutput(SubstanceHandle* handle, uint32_t outputUID, SubstanceRenderedOutput* output);

  protected:
    // The result a test double scripts for the operation; 0 lets the operation run.
    virtual int ScriptedResult(KitOperation /*operation*/) { return kKitOK; }
};

ProceduralKit& GetProceduralKit();
void SetProceduralKit(ProceduralKit* kit);

// The test double: the generator with scripted failures. FailCall makes the operation's next call (after
// skip further calls) answer the code; counts record every call, failed or not. Thread-safe.
class ScriptedProceduralKit : public ProceduralKit
{
  public:
    void FailCall(KitOperation operation, int code = kKitScriptedFailure, int skip = 0);
    int CallCount(KitOperation operation) const;
    void Reset();

  protected:
    int ScriptedResult(KitOperation operation) override;

  private:
    struct Rule
    {
        int code = 0;
        int skip = 0;
    };
    mutable std::mutex m_Mutex;
    std::array<Rule, static_cast<size_t>(KitOperation::Count)> m_Rules{};
    std::array<int, static_cast<size_t>(KitOperation::Count)> m_Counts{};
};
