/*
 * Checks the lookup of built-in shader parameters in both directions, from name to index and from
 * index to name. The find functions accept aliases as well as table names and work only between
 * InitBuiltinParamNames and CleanupBuiltinParamNames, while the accessors read tables that are
 * there regardless. The last test covers the property-name registry, which packs the same table
 * indices together with bits for the kind of parameter. The lists are shared by the whole process,
 * so a test that cleans them up has to build them again.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// There is no matching clean-up, so from the second test on InitBuiltinParamNames is called with
// the lists already built and has to cope with that.
class BuiltinParamNames : public ::testing::Test
{
  protected:
    void SetUp() override { InitBuiltinParamNames(); }
};

using FindFunction = bool (*)(const char*, int&);

// One lookup: list is only a label for failure messages, and index is the expected result, which
// the table of misses leaves unused.
struct FindCase
{
    const char* list;
    FindFunction find;
    const char* name;
    int index;
};

TEST_F(BuiltinParamNames, FindsNamesAndAliasesInEachList)
{
    // Several names may lead to one index: zorva_World2Shadow and zorva_World2Shadow0 both give 5.
    // Instance vectors are numbered on from the instance matrices, which end at 14, so zorva_Scale
    // is 15.
    const FindCase cases[] = {
        {"vector", &FindBuiltinVector, "zorva_LightColor0", 0},
        {"vector", &FindBuiltinVector, "glstate_light2_position", 10},
        {"vector", &FindBuiltinVector, "glstate_light3_spotDirection", 19},
        {"vector", &FindBuiltinVector, "glstate_light1_attenuation", 25},
        {"vector", &FindBuiltinVector, "_ProjectionParams", 36},
        {"vector", &FindBuiltinVector, "_glesFrontMaterial.shininess", 114},
        {"vector", &FindBuiltinVector, "_glesFogParams", 117},
        {"matrix", &FindBuiltinMatrix, "zorva_MatrixV", 0},
        {"matrix", &FindBuiltinMatrix, "zorva_World2Shadow", 5},
        {"matrix", &FindBuiltinMatrix, "zorva_World2Shadow0", 5},
        {"matrix", &FindBuiltinMatrix, "zorva_World2Shadow3", 8},
        {"matrix", &FindBuiltinMatrix, "_LightMatrix0", 14},
        {"texenv", &FindBuiltinTexEnv, "white", 0},
        {"texenv", &FindBuiltinTexEnv, "zorva_RandomRotation16", 13},
        {"instance matrix", &FindBuiltinInstanceMatrix, "glstate_matrix_mvp", 0},
        {"instance matrix", &FindBuiltinInstanceMatrix, "glstate_matrix_texture7", 13},
        {"instance matrix", &FindBuiltinInstanceMatrix, "_glesNormalMatrix", 14},
        {"instance vector", &FindBuiltinInstanceVector, "zorva_Scale", 15},
    };
    for (const FindCase& c : cases)
    {
        // No list uses -100, so a find function that reports success without writing the index is
        // noticed.
        int index = -100;
        EXPECT_TRUE(c.find(c.name, index)) << c.list << " " << c.name;
        EXPECT_EQ(c.index, index) << c.list << " " << c.name;
    }
}

TEST_F(BuiltinParamNames, NamesOfOtherListsAndUnknownNamesAreNotFound)
{
    // The names are either valid in a different list, such as zorva_MatrixV, which is a matrix, or
    // unknown everywhere they are tried. Matching is case-sensitive, so zorva_lightcolor0 misses.
    // A miss must leave the caller's index as it was.
    const FindCase misses[] = {
        {"vector", &FindBuiltinVector, "zorva_MatrixV", 0},
        {"vector", &FindBuiltinVector, "zorva_Scale", 0},
        {"vector", &FindBuiltinVector, "zorva_lightcolor0", 0},
        {"matrix", &FindBuiltinMatrix, "glstate_matrix_mvp", 0},
        {"texenv", &FindBuiltinTexEnv, "_MainTex", 0},
        {"instance matrix", &FindBuiltinInstanceMatrix, "zorva_MatrixVP", 0},
        {"instance vector", &FindBuiltinInstanceVector, "", 0},
    };
    for (const FindCase& c : misses)
    {
        int index = -100;
        EXPECT_FALSE(c.find(c.name, index)) << c.list << " " << c.name;
        EXPECT_EQ(-100, index);
    }
}

TEST_F(BuiltinParamNames, AccessorsGiveTableNamesNeverAliases)
{
    // Index 10 is also found through glstate_light2_position, but the accessor returns the table's
    // own name for it.
    EXPECT_STREQ("zorva_LightPosition2", GetBuiltinVectorName(10));
    EXPECT_STREQ("_glesFogParams", GetBuiltinVectorName(117));
    EXPECT_STREQ("_World2Shadow", GetBuiltinMatrixName(5));
    EXPECT_STREQ("greyscaleRamp", GetBuiltinTexEnvName(6));
    EXPECT_STREQ("glstate_matrix_invtrans_modelview0", GetBuiltinInstanceMatrixName(5));
    // An index just past the end, or a negative one, gives a null pointer: the last vector is 117
    // and the last instance matrix 14.
    EXPECT_EQ(nullptr, GetBuiltinVectorName(118));
    EXPECT_EQ(nullptr, GetBuiltinMatrixName(-1));
    EXPECT_EQ(nullptr, GetBuiltinTexEnvName(14));
    EXPECT_EQ(nullptr, GetBuiltinInstanceMatrixName(15));
}

// The round trip fails if two entries of a table share a name, or if an alias hides a table name,
// since one of them would then come back with the other's index.
TEST_F(BuiltinParamNames, EveryTableNameFindsItsOwnIndex)
{
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector(GetBuiltinVectorName(i), index));
        EXPECT_EQ(i, index);
    }
    for (int i = 0; i < kShaderMatCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinMatrix(GetBuiltinMatrixName(i), index));
        EXPECT_EQ(i, index);
    }
    for (int i = 0; i < kShaderTexEnvCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinTexEnv(GetBuiltinTexEnvName(i), index));
        EXPECT_EQ(i, index);
    }
}

TEST(BuiltinParamNamesLifetime, LookUpsFailOnlyWhileTheListsAreNotBuilt)
{
    CleanupBuiltinParamNames();
    int index = -1;
    EXPECT_FALSE(FindBuiltinVector("_Time", index));
    EXPECT_STREQ("_Time", GetBuiltinVectorName(63)); // the tables themselves are always there
    // Built again before the test ends, because the lists are shared with whatever test runs next.
    InitBuiltinParamNames();
    EXPECT_TRUE(FindBuiltinVector("_Time", index));
    EXPECT_EQ(63, index);
}

// The device's parameter lists take their indices from the one property-name registry.
TEST(DevicePropertyNames, BuiltinNamesCarryTheirKindBits)
{
    using Lumaquill::FastPropertyName;
    // The top two bits give the kind and the rest the table index: 0x40000000 for vectors,
    // 0x80000000 for matrices and both bits for texture environments. Vector 10 is thus
    // 0x4000000A. The sum is done unsigned because the larger two do not fit a signed int.
    EXPECT_EQ(static_cast<int>(0x40000000u | 10u), FastPropertyName::IndexOf("glstate_light2_position"));
    EXPECT_EQ(static_cast<int>(0x80000000u | 5u), FastPropertyName::IndexOf("zorva_World2Shadow0"));
    EXPECT_EQ(static_cast<int>(0xC0000000u | 7u), FastPropertyName::IndexOf("bump"));
    EXPECT_STREQ("zorva_LightPosition2", FastPropertyName::TextOf(0x40000000 | 10));
    EXPECT_STREQ("bump", FastPropertyName::TextOf(static_cast<int>(0xC0000007u)));

    // Names outside the built-in tables get an index of their own, and asking again, through
    // IndexOf or Make, gives the same one.
    const int a = FastPropertyName::IndexOf("_NameTestA");
    const int b = FastPropertyName::IndexOf("_NameTestB");
    EXPECT_FALSE(FastPropertyName::IsBuiltin(a));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, FastPropertyName::IndexOf("_NameTestA"));
    EXPECT_EQ(a, FastPropertyName::Make("_NameTestA").index);
    EXPECT_STREQ("_NameTestB", FastPropertyName::TextOf(b));
    EXPECT_EQ(-1, FastPropertyName::IndexOf(""));
    EXPECT_EQ(-1, FastPropertyName::IndexOf(nullptr));
    // As a bit pattern -1 has both kind bits set, like a texture environment, so it has to be told
    // apart from a built-in index. It is the value that empty and null names receive.
    EXPECT_STREQ("<noninit>", FastPropertyName::TextOf(-1));
}
} // namespace
