/*
 * Checks how shader parameters are collected, laid out in a value buffer and found again. The
 * fixture fills a property sheet with values derived from each name's index; a test adds
 * parameters, lets Prepare write them through PrepareValues, and reads floats and ints back at
 * computed offsets. Because a value reveals its name, a wrong order or size shows up as a wrong
 * number. Other tests cover per-draw built-ins, which go to slots instead of the buffer, and the
 * counting of used names.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A property sheet in which each named property with index i reads the float i + 0.5, the vector
// (i, i + 1, i + 2, i + 3), the values i, i + 1, ... and binds texture i. Sheets hold no buffers in this system,
// so buffers read 0.
class GpuProgramParametersTest : public ::testing::Test
{
  protected:
    void SetUp() override { sheet = new Lumaquill::PropertySheet(); }
    void TearDown() override { sheet->Release(); }

    // Makes the name and gives it values of every kind the tests read. A name with index 7 gets
    // the float 7.5, the vector 7, 8, 9, 10 and an array running from 7 to 22. Call it before
    // Prepare, or the sheet has nothing for that name.
    int Name(const char* text)
    {
        const Lumaquill::FastPropertyName name = Lumaquill::FastPropertyName::Make(text);
        const float i = static_cast<float>(name.index);
        sheet->SetFloat(name, i + 0.5f);
        sheet->SetVectorXYZW(name, i, i + 1, i + 2, i + 3);
        float values[16];
        for (int k = 0; k < 16; ++k)
            values[k] = i + static_cast<float>(k);
        sheet->SetFloatArray(name, 16, values);
        sheet->SetTextureByID(name, name.index, 4, 4, 0.25f, 0.25f, 1.0f, 1.0f);
        return name.index;
    }

    std::vector<uint8_t> Prepare(GpuProgramParameters& params)
    {
        // The 64 spare bytes give a writer that goes past GetValuesSize some room, so the fault
        // appears as a wrong size in the test and not as damaged memory.
        std::vector<uint8_t> buffer(static_cast<size_t>(params.GetValuesSize()) + 64, 0xEE);
        uint8_t* end = params.PrepareValues(sheet, buffer.data(), buffer.data(), nullptr, nullptr);
        // The size comes from the returned end pointer, not from GetValuesSize, so that tests can
        // compare the two.
        buffer.resize(static_cast<size_t>(end - buffer.data()));
        return buffer;
    }
    static float FloatAt(const std::vector<uint8_t>& b, size_t offset)
    {
        float f;
        // memcpy reads the value whatever the alignment of the offset, which a cast of the byte
        // pointer would not allow.
        std::memcpy(&f, b.data() + offset, sizeof(f));
        return f;
    }
    static int32_t IntAt(const std::vector<uint8_t>& b, size_t offset)
    {
        int32_t i;
        std::memcpy(&i, b.data() + offset, sizeof(i));
        return i;
    }

    Lumaquill::PropertySheet* sheet = nullptr;
};

TEST_F(GpuProgramParametersTest, ValuesAreWrittenInNameOrder)
{
    // The names are made in the order 3, 7, 9 but added as 9, 3, 7, so the order in the buffer
    // cannot come from the order of adding. The offsets below rely on the indices rising in this
    // order.
    const int p3 = Name("_LayoutOrder3");
    const int p7 = Name("_LayoutOrder7");
    const int p9 = Name("_LayoutOrder9");
    GpuProgramParameters params;
    params.AddVectorParam("_LayoutOrder9", 0, 0, 4, -1, nullptr);
    params.AddVectorParam("_LayoutOrder3", 1, 0, 4, -1, nullptr);
    params.AddVectorParam("_LayoutOrder7", 2, 0, 4, -1, nullptr);
    EXPECT_EQ(GpuProgramParameters::kStatusDirty, params.GetStatus());
    // Three vectors of four floats take 3 * 16 = 48 bytes and start at 0, 16 and 32. The last
    // component of the third is therefore at 32 + 12 = 44.
    EXPECT_EQ(48, params.GetValuesSize());

    const std::vector<uint8_t> values = Prepare(params);
    ASSERT_EQ(48u, values.size());
    EXPECT_EQ(static_cast<float>(p3), FloatAt(values, 0));
    EXPECT_EQ(static_cast<float>(p7), FloatAt(values, 16));
    EXPECT_EQ(static_cast<float>(p9), FloatAt(values, 32));
    EXPECT_EQ(static_cast<float>(p9 + 3), FloatAt(values, 44));
    EXPECT_EQ(GpuProgramParameters::kStatusReady, params.GetStatus());

    // Starts at a value that is no valid answer, so the -1 below proves that FindParam wrote it.
    // Here -1 means the global list, outside any constant buffer.
    int cb = 5;
    const GpuProgramParameters::ValueParameter* found = params.FindParam(p7, cb);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(-1, cb);
    // This is the GPU index passed to AddVectorParam for _LayoutOrder7, not its place in the
    // sorted list.
    EXPECT_EQ(2, found->index);
    EXPECT_EQ(nullptr, params.FindParam(Lumaquill::FastPropertyName::IndexOf("_LayoutOrderMissing"), cb));
}

TEST_F(GpuProgramParametersTest, EachKindWritesItsSize)
{
    const int f = Name("_KindFloat");
    const int m = Name("_KindMatrix");
    const int t = Name("_KindTex");
    const int b = Name("_KindBuffer");
    GpuProgramParameters params;
    params.AddBufferParam("_KindBuffer", 3, nullptr);
    params.AddTextureParam("_KindTex", 0, 2, 2, nullptr);
    params.AddMatrixParam("_KindMatrix", 4, 4, 4, -1, nullptr);
    params.AddVectorParam("_KindFloat", 5, 0, 1, -1, nullptr);
    // The terms follow the order of adding: 4 for the buffer, 80 for the texture, 68 for the
    // matrix (a 4-byte count and 64 bytes of floats) and 16 for the vector.
    EXPECT_EQ(4 + 80 + 68 + 16, params.GetValuesSize());

    const std::vector<uint8_t> values = Prepare(params);
    ASSERT_EQ(static_cast<size_t>(params.GetValuesSize()), values.size());
    // Value parameters in name order (float before matrix), then textures, then buffers.
    ASSERT_LT(f, m);
    EXPECT_EQ(static_cast<float>(f) + 0.5f, FloatAt(values, 0));
    // A parameter with one component still takes a full 16 bytes, and the unused three floats are
    // written as zero.
    EXPECT_EQ(0.0f, FloatAt(values, 4));
    EXPECT_EQ(0.0f, FloatAt(values, 8));
    EXPECT_EQ(0.0f, FloatAt(values, 12));
    // The matrix starts with its element count, so its floats begin at 20 and the sixteenth is at
    // 20 + 15 * 4 = 80.
    EXPECT_EQ(16, IntAt(values, 16));
    EXPECT_EQ(static_cast<float>(m), FloatAt(values, 20));
    EXPECT_EQ(static_cast<float>(m + 15), FloatAt(values, 80));
    TexEnvBinding binding;
    // The texture binding follows the values at 16 + 68 = 84 and takes 80 bytes, which puts the
    // buffer entry at 164.
    std::memcpy(&binding, values.data() + 84, sizeof(binding));
    EXPECT_EQ(t, binding.textureID);
    EXPECT_EQ(2, binding.GetDimension());
    EXPECT_NE(b, -1);
    EXPECT_EQ(0, IntAt(values, 164));
}

TEST_F(GpuProgramParametersTest, PerDrawBuiltinsFillSlotsInsteadOfValues)
{
    GpuProgramParameters params;
    for (int slot = 0; slot < kShaderInstanceSlotCount; ++slot)
    {
        // An index and name of -1 mark a slot that no parameter has filled.
        EXPECT_EQ(-1, params.GetBuiltinSlot(slot).gpuIndex);
        EXPECT_EQ(-1, params.GetBuiltinSlot(slot).cbName);
    }
    params.AddMatrixParam("glstate_matrix_mvp", 7, 4, 4, -1, nullptr);
    params.AddMatrixParam("_glesNormalMatrix", 8, 3, 3, -1, nullptr);
    params.AddVectorParam("zorva_Scale", 9, 0, 4, -1, nullptr);
    // These three parameters take no room in the value buffer; their GPU index and shape are kept
    // in the slots.
    EXPECT_EQ(0, params.GetValuesSize());
    EXPECT_TRUE(params.GetValueParams().empty());
    EXPECT_EQ(7, params.GetBuiltinSlot(kShaderInstanceMatMVP).gpuIndex);
    EXPECT_EQ(4, params.GetBuiltinSlot(kShaderInstanceMatMVP).rowCount);
    EXPECT_EQ(3, params.GetBuiltinSlot(kShaderInstanceMatNormalMatrix).colCount);
    EXPECT_EQ(9, params.GetBuiltinSlot(kShaderInstanceVecScale).gpuIndex);
    // A vector is recorded in its slot as a single row.
    EXPECT_EQ(1, params.GetBuiltinSlot(kShaderInstanceVecScale).rowCount);

    // A device-wide built-in (not per draw) is an ordinary value parameter reading the built-in value.
    params.AddMatrixParam("zorva_MatrixV", 10, 4, 4, -1, nullptr);
    EXPECT_EQ(68, params.GetValuesSize());
    ASSERT_EQ(1u, params.GetValueParams().size());
    // The cast turns the unsigned constant into the lowest int, so that it can be compared with
    // the signed name.
    EXPECT_EQ(static_cast<int>(0x80000000u), params.GetValueParams()[0].name);
}

TEST_F(GpuProgramParametersTest, ConstantBuffersFollowTheGlobalListAndAreFoundByIndex)
{
    const int g = Name("_CbGlobal");
    const int in = Name("_CbInside");
    GpuProgramParameters params;
    const int cbName = Lumaquill::FastPropertyName::IndexOf("_CbBlock");
    const int cb = params.AddConstantBuffer(cbName, 32, 0);
    params.AddVectorParam("_CbInside", 16, 0, 4, cb, nullptr);
    params.AddVectorParam("_CbGlobal", 3, 0, 4, -1, nullptr);
    params.AddMatrixParam("glstate_matrix_modelview0", 0, 4, 4, cb, nullptr);

    const std::vector<uint8_t> values = Prepare(params);
    // Two vectors of 16 bytes make up the whole buffer. The modelview matrix is set per draw and
    // adds nothing, although it was added to the constant buffer.
    ASSERT_EQ(32u, values.size());
    EXPECT_EQ(static_cast<float>(g), FloatAt(values, 0));
    // Offset 16 is where the global vector ends. It only happens to equal the index 16 that the
    // parameter has inside its constant buffer, which is checked separately below.
    EXPECT_EQ(static_cast<float>(in), FloatAt(values, 16));
    int foundCb = -5;
    const GpuProgramParameters::ValueParameter* found = params.FindParam(in, foundCb);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(cb, foundCb);
    EXPECT_EQ(16, found->index);
    // The slot refers to the constant buffer by its name, not by the index that AddConstantBuffer
    // returned.
    EXPECT_EQ(cbName, params.GetBuiltinSlot(kShaderInstanceMatMV).cbName);
}

TEST_F(GpuProgramParametersTest, TextureLookUpMatchesNameAndDimension)
{
    GpuProgramParameters params;
    // Both parameters share one name and differ in dimension, so a look-up by name alone could not
    // tell sampler unit 0 from unit 1.
    params.AddTextureParam("_TexLookUp", 0, 0, 2, nullptr);
    params.AddTextureParam("_TexLookUp", 1, 1, 4, nullptr);
    const int name = Lumaquill::FastPropertyName::IndexOf("_TexLookUp");
    ASSERT_NE(nullptr, params.FindTextureParam(name, 4));
    EXPECT_EQ(1, params.FindTextureParam(name, 4)->samplerUnit);
    EXPECT_EQ(0, params.FindTextureParam(name, 2)->samplerUnit);
    EXPECT_EQ(nullptr, params.FindTextureParam(name, 3));
}

TEST_F(GpuProgramParametersTest, UsedNamesCountOrdinaryNamesOnce)
{
    GpuProgramUsedNames used;
    GpuProgramParameters a;
    GpuProgramParameters b;
    a.AddVectorParam("_UsedColor", 0, 0, 4, -1, &used);
    a.AddTextureParam("_UsedTex", 0, 0, 2, &used);
    b.AddVectorParam("_UsedColor", 0, 0, 4, -1, &used);
    b.AddMatrixParam("_UsedMatrix", 1, 4, 4, -1, &used);
    b.AddVectorParam("_Time", 2, 0, 4, -1, &used);              // built-in: not counted
    b.AddMatrixParam("glstate_matrix_mvp", 3, 4, 4, -1, &used); // per draw: not a value at all
    // _UsedColor is added through both parameter sets but counts once, which leaves a vector, a
    // texture and a matrix: 16 + 80 + 68 = 164 bytes.
    EXPECT_EQ(3u, used.names.size());
    EXPECT_EQ(16 + 80 + 68, used.byteTotal);
}

TEST(GpuProgramParametersDefaults, BuiltinNamesReadTheDeviceValuesAndOthersZero)
{
    // Without a device the default look-ups give zero for every name.
    GpuProgramParameters params;
    params.AddVectorParam("_Time", 0, 0, 4, -1, nullptr);
    params.AddVectorParam("_DefaultsOrdinary", 1, 0, 1, -1, nullptr);
    // Filled with 0xEE so that a byte PrepareValues leaves unwritten fails the check for zero.
    std::vector<uint8_t> buffer(static_cast<size_t>(params.GetValuesSize()), 0xEE);
    params.PrepareValues(nullptr, buffer.data(), buffer.data(), nullptr, nullptr);
    for (uint8_t byte : buffer)
        EXPECT_EQ(0, byte);
}
} // namespace
