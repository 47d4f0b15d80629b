#pragma once
// The kit's two blob formats, little-endian throughout.
//
// A package ("ZPKG" then version 1) lists the graph inputs and outputs that a set of prototypes shares:
//   u32 input count, then per input: u32 UID, u32 value type (0..10), 4 x f32 default, u8 name length, name;
//   u32 output count, then per output: u32 UID, u32 pattern (0..3), 4 x f32 colour A, 4 x f32 colour B,
//   f32 scale, u32 phase-input UID (0 none), u32 tint-input UID (0 none);
//   u32 prototype count, then per prototype: u8 name length, name.
// UIDs are nonzero and unique within the package; an output's input UIDs name inputs of the package.
//
// A linked program ("ZPRG", u32 total byte count, so a cached program can be read without its count) holds
// the inputs of every pushed package copy with their constant flags and values, the outputs, the shuffled
// outputs (UID, format code, mip count, 68-byte channel record) and the selected output UIDs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace proceduralkit
{
enum OutputPattern : uint32_t
{
    kPatternChecker = 0, // cells of scale x scale, alternating colours A and B
    kPatternWaves = 1,   // vertical waves, scale periods a side, moving with the phase input
    kPatternNoise = 2,   // value noise of scale cells a side from the seed input
    kPatternRings = 3,   // rings round the centre, scale rings to the edge, moving with the phase input
    kPatternCount = 4,
};

struct PackageInput
{
    uint32_t uid = 0;
    uint32_t type = 0;
    float defaults[4] = {0, 0, 0, 0};
    std::string name;
};

struct PackageOutput
{
    uint32_t uid = 0;
    uint32_t pattern = kPatternChecker;
    float colourA[4] = {0, 0, 0, 1};
    float colourB[4] = {1, 1, 1, 1};
    float scale = 4.0f;
    uint32_t phaseInput = 0;
    uint32_t tintInput = 0;
};

struct Package
{
    std::vector<PackageInput> inputs;
    std::vector<PackageOutput> outputs;
    std::vector<std::string> prototypes;
};

// One channel of a shuffled output and the whole record, as the linker takes it (68 bytes).
struct ShuffleChannel
{
    uint32_t sourceUID = 0;
    uint32_t sourceChannel = 0;
    float levelA = 0.0f;
    float levelB = 1.0f;
};
struct ShuffleRecord
{
    ShuffleChannel channels[4];
    uint32_t useLevels = 0;
};
static_assert(sizeof(ShuffleRecord) == 68, "the channel record is 68 bytes");

struct ProgramInput
{
    PackageInput input;
    bool constant = false;
    int32_t constantValue[4] = {0, 0, 0, 0};
};

struct ProgramShuffle
{
    uint32_t uid = 0;
    int32_t formatCode = 0;
    int32_t mipCount = 0;
    ShuffleRecord record;
};

struct Program
{
    std::vector<ProgramInput> inputs;
    std::vector<PackageOutput> outputs;
    std::vector<ProgramShuffle> shuffles;
    std::vector<uint32_t> selected;
};

std::vector<uint8_t> WritePackage(const Package& package);
// False (package unchanged in part) for bytes that are not a whole, consistent package.
bool ReadPackage(const uint8_t* bytes, size_t size, Package& package);

std::vector<uint8_t> WriteProgram(const Program& program);
// A size of 0 takes the size the program's header records (programs the caller cached itself).
bool ReadProgram(const uint8_t* bytes, size_t size, Program& program);

// Value types with their component counts (0 for image and the types without components).
int ValueTypeComponentCount(uint32_t type);
constexpr uint32_t kMaxValueType = 10;
} // namespace proceduralkit
