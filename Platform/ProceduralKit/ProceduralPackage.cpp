/*
 * Turns packages and linked programs into byte blobs and back, one field at a time, so the stored
 * form depends neither on struct padding nor on the machine's byte order. Writing appends to a
 * growing vector through Writer; reading walks the bytes in the same order through Reader, whose
 * first failure sticks, so a caller can read several fields and test once. Both read functions
 * fill a local object and move it into the caller's after the last check. A change to a field's
 * order or width has to reach the writer, the reader and the minimum element sizes together.
 */
#include "Platform/ProceduralKit/ProceduralPackage.h"

#include <cstring>
#include <set>

namespace proceduralkit
{
namespace
{
// The magics are plain characters without a terminating zero, which is why writes and comparisons
// pass the length 4 explicitly.
constexpr char kPackageMagic[4] = {'Z', 'P', 'K', 'G'};
constexpr char kProgramMagic[4] = {'Z', 'P', 'R', 'G'};
constexpr uint32_t kPackageVersion = 1;

class Writer
{
  public:
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }
    void U32(uint32_t v)
    {
        // Shifting puts the lowest byte first on any host: 300 (0x12C) goes out as 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v)
    {
        // Carries the bit pattern, not a converted value: 1.0f is stored as 0x3F800000, and
        // Reader::F32 reverses the same copy.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Name(const std::string& name)
    {
        // The length prefix is one byte, so a longer name is cut: 300 bytes are stored as the
        // first 255.
        const size_t length = name.size() < 255 ? name.size() : 255;
        out.push_back(static_cast<uint8_t>(length));
        Bytes(name.data(), length);
    }
    std::vector<uint8_t> out;
};

// Every read checks what is left; a failed read leaves the reader failed and answers zeros.
class Reader
{
  public:
    // A null buffer counts as empty whatever size came with it, so the first read of a byte fails
    // instead of touching the pointer.
    Reader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(bytes != nullptr ? size : 0) {}
    bool Bytes(void* data, size_t size)
    {
        // m_At stays at or below m_Size, so the subtraction cannot wrap; testing m_At + size
        // instead could overflow for a huge size.
        if (!m_Ok || size > m_Size - m_At)
        {
            m_Ok = false;
            // Clearing the destination lets callers such as U32 combine their local bytes without
            // testing the result first.
            std::memset(data, 0, size);
            return false;
        }
        std::memcpy(data, m_Bytes + m_At, size);
        m_At += size;
        return true;
    }
    uint32_t U32()
    {
        uint8_t b[4];
        Bytes(b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
               (static_cast<uint32_t>(b[3]) << 24);
    }
    float F32()
    {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    std::string Name()
    {
        // When the length byte itself cannot be read it stays 0 and the name comes back empty. A
        // name cut short comes back as zero characters, so the caller has to ask Ok() to tell it
        // from real text.
        uint8_t length = 0;
        Bytes(&length, 1);
        std::string name(length, '\0');
        if (length != 0)
            Bytes(name.data(), length);
        return name;
    }
    // A count of elements of at least minimumSize bytes each that can still be there.
    uint32_t Count(size_t minimumSize)
    {
        // Bounds the count before anyone resizes a vector by it, so a corrupt count cannot cause a
        // huge allocation. With 100 bytes left and a minimum of 25, a count of 4 passes and 5
        // fails the reader and answers 0.
        const uint32_t count = U32();
        if (m_Ok && count > (m_Size - m_At) / minimumSize)
            m_Ok = false;
        return m_Ok ? count : 0;
    }
    bool Ok() const { return m_Ok; }
    bool AtEnd() const { return m_At == m_Size; }

  private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
    bool m_Ok = true;
};

void WriteInput(Writer& w, const PackageInput& input)
{
    w.U32(input.uid);
    w.U32(input.type);
    for (float v : input.defaults)
        w.F32(v);
    w.Name(input.name);
}

bool ReadInput(Reader& r, PackageInput& input)
{
    input.uid = r.U32();
    input.type = r.U32();
    for (float& v : input.defaults)
        v = r.F32();
    input.name = r.Name();
    // UID 0 is refused because an output's phaseInput and tintInput use 0 for no input.
    return r.Ok() && input.uid != 0 && input.type <= kMaxValueType;
}

void WriteOutput(Writer& w, const PackageOutput& output)
{
    w.U32(output.uid);
    w.U32(output.pattern);
    for (float v : output.colourA)
        w.F32(v);
    for (float v : output.colourB)
        w.F32(v);
    w.F32(output.scale);
    w.U32(output.phaseInput);
    w.U32(output.tintInput);
}

bool ReadOutput(Reader& r, PackageOutput& output)
{
    output.uid = r.U32();
    output.pattern = r.U32();
    for (float& v : output.colourA)
        v = r.F32();
    for (float& v : output.colourB)
        v = r.F32();
    output.scale = r.F32();
    output.phaseInput = r.U32();
    output.tintInput = r.U32();
    // Scales outside a sensible range (NaN included) would only make noise or overflow the cell arithmetic.
    return r.Ok() && output.uid != 0 && output.pattern < kPatternCount && output.scale >= 0.0f &&
           output.scale <= 1024.0f;
}

// 25 bytes: UID, type, four floats and the length byte of an empty name. Too large a value here
// would make Count refuse valid blobs.
constexpr size_t kMinimumInputBytes = 4 + 4 + 16 + 1;
// 52 bytes; an output has no variable part, so this is its exact size as well as its minimum.
constexpr size_t kMinimumOutputBytes = 4 + 4 + 32 + 4 + 4 + 4;

// Input UIDs unique; output UIDs unique and apart from the inputs'; outputs name only known inputs.
bool Consistent(const std::vector<PackageInput>& inputs, const std::vector<PackageOutput>& outputs)
{
    // Two sets are needed because references must resolve among the inputs alone: an output whose
    // tintInput is another output's UID is refused, although that UID is in the combined set.
    std::set<uint32_t> inputUIDs, all;
    for (const PackageInput& input : inputs)
        if (!inputUIDs.insert(input.uid).second || !all.insert(input.uid).second)
            return false;
    for (const PackageOutput& output : outputs)
    {
        if (!all.insert(output.uid).second)
            return false;
        if ((output.phaseInput != 0 && inputUIDs.count(output.phaseInput) == 0) ||
            (output.tintInput != 0 && inputUIDs.count(output.tintInput) == 0))
            return false;
    }
    return true;
}
} // namespace

int ValueTypeComponentCount(uint32_t type)
{
    // Codes 0 to 3 and the group 4, 8, 9, 10 each run from one to four components, so type 9 gives
    // 3. Codes 5 to 7 and everything above 10 give 0.
    switch (type)
    {
    case 0:
    case 4:
        return 1;
    case 1:
    case 8:
        return 2;
    case 2:
    case 9:
        return 3;
    case 3:
    case 10:
        return 4;
    default:
        return 0;
    }
}

std::vector<uint8_t> WritePackage(const Package& package)
{
    // The order of the sections is the format: a package with three empty lists takes 20 bytes,
    // which are the magic, the version and three zero counts.
    Writer w;
    w.Bytes(kPackageMagic, 4);
    w.U32(kPackageVersion);
    w.U32(static_cast<uint32_t>(package.inputs.size()));
    for (const PackageInput& input : package.inputs)
        WriteInput(w, input);
    w.U32(static_cast<uint32_t>(package.outputs.size()));
    for (const PackageOutput& output : package.outputs)
        WriteOutput(w, output);
    w.U32(static_cast<uint32_t>(package.prototypes.size()));
    for (const std::string& name : package.prototypes)
        w.Name(name);
    return w.out;
}

bool ReadPackage(const uint8_t* bytes, size_t size, Package& package)
{
    Reader r(bytes, size);
    char magic[4];
    r.Bytes(magic, 4);
    // The version is read as part of the condition, so the reader stands at the input count once
    // this test has passed.
    if (!r.Ok() || std::memcmp(magic, kPackageMagic, 4) != 0 || r.U32() != kPackageVersion)
        return false;
    Package read;
    read.inputs.resize(r.Count(kMinimumInputBytes));
    for (PackageInput& input : read.inputs)
        if (!ReadInput(r, input))
            return false;
    read.outputs.resize(r.Count(kMinimumOutputBytes));
    for (PackageOutput& output : read.outputs)
        if (!ReadOutput(r, output))
            return false;
    // An empty name still takes its length byte, so 1 is the smallest size a prototype can have.
    read.prototypes.resize(r.Count(1));
    for (std::string& name : read.prototypes)
        name = r.Name();
    // The prototype names were read without a test of their own, so Ok() catches a truncated one
    // here. AtEnd() refuses bytes left over after the last name.
    if (!r.Ok() || !r.AtEnd() || !Consistent(read.inputs, read.outputs))
        return false;
    package = std::move(read);
    return true;
}

std::vector<uint8_t> WriteProgram(const Program& program)
{
    Writer w;
    w.Bytes(kProgramMagic, 4);
    w.U32(0); // the total, patched below
    w.U32(static_cast<uint32_t>(program.inputs.size()));
    for (const ProgramInput& input : program.inputs)
    {
        WriteInput(w, input.input);
        w.U32(input.constant ? 1 : 0);
        // Signed values travel as their 32-bit pattern: -1 is written as FF FF FF FF and cast back
        // on reading.
        for (int32_t v : input.constantValue)
            w.U32(static_cast<uint32_t>(v));
    }
    w.U32(static_cast<uint32_t>(program.outputs.size()));
    for (const PackageOutput& output : program.outputs)
        WriteOutput(w, output);
    w.U32(static_cast<uint32_t>(program.shuffles.size()));
    for (const ProgramShuffle& shuffle : program.shuffles)
    {
        w.U32(shuffle.uid);
        w.U32(static_cast<uint32_t>(shuffle.formatCode));
        w.U32(static_cast<uint32_t>(shuffle.mipCount));
        for (const ShuffleChannel& channel : shuffle.record.channels)
        {
            w.U32(channel.sourceUID);
            w.U32(channel.sourceChannel);
            w.F32(channel.levelA);
            w.F32(channel.levelB);
        }
        w.U32(shuffle.record.useLevels);
    }
    w.U32(static_cast<uint32_t>(program.selected.size()));
    for (uint32_t uid : program.selected)
        w.U32(uid);
    // The total is known only now and covers the whole blob, header included. It overwrites the
    // placeholder at offset 4, right behind the magic; a program with four empty lists records 24.
    const auto total = static_cast<uint32_t>(w.out.size());
    for (int i = 0; i < 4; ++i)
        w.out[4 + i] = static_cast<uint8_t>(total >> (8 * i));
    return w.out;
}

bool ReadProgram(const uint8_t* bytes, size_t size, Program& program)
{
    if (bytes == nullptr)
        return false;
    // With size 0 the length comes from bytes 4 to 7, so the caller must then pass at least a
    // whole header. The main reader below starts again at the first byte, so the magic is still
    // compared.
    size_t total = size;
    if (size == 0)
    {
        Reader header(bytes, 8);
        char magic[4];
        header.Bytes(magic, 4);
        total = header.U32();
    }
    Reader r(bytes, total);
    char magic[4];
    r.Bytes(magic, 4);
    // The recorded total must equal the size in use, so a caller who passes a size must pass the
    // exact one: a 24-byte program handed over as 30 bytes is refused.
    if (!r.Ok() || std::memcmp(magic, kProgramMagic, 4) != 0 || r.U32() != total)
        return false;
    Program read;
    // The extra 20 bytes are the constant flag and four 32-bit values that follow each input,
    // making 45 at least.
    read.inputs.resize(r.Count(kMinimumInputBytes + 20));
    for (ProgramInput& input : read.inputs)
    {
        if (!ReadInput(r, input.input))
            return false;
        input.constant = r.U32() != 0;
        for (int32_t& v : input.constantValue)
            v = static_cast<int32_t>(r.U32());
    }
    read.outputs.resize(r.Count(kMinimumOutputBytes));
    for (PackageOutput& output : read.outputs)
        if (!ReadOutput(r, output))
            return false;
    // 80 bytes per shuffle: UID, format code and mip count take 12, and the record's in-memory
    // size of 68 equals what its fields take in the blob.
    read.shuffles.resize(r.Count(12 + sizeof(ShuffleRecord)));
    for (ProgramShuffle& shuffle : read.shuffles)
    {
        shuffle.uid = r.U32();
        shuffle.formatCode = static_cast<int32_t>(r.U32());
        shuffle.mipCount = static_cast<int32_t>(r.U32());
        for (ShuffleChannel& channel : shuffle.record.channels)
        {
            channel.sourceUID = r.U32();
            channel.sourceChannel = r.U32();
            channel.levelA = r.F32();
            channel.levelB = r.F32();
        }
        shuffle.record.useLevels = r.U32();
    }
    read.selected.resize(r.Count(4));
    for (uint32_t& uid : read.selected)
        uid = r.U32();
    // Shuffles and selected UIDs are read without tests in their loops, so a failure in either
    // surfaces here, before the caller's program is replaced.
    if (!r.Ok() || !r.AtEnd())
        return false;
    program = std::move(read);
    return true;
}
} // namespace proceduralkit
