/*
 * Translates between the spelled names of built-in shader values and their indices, in both
 * directions. Fixed tables give the name for an index by plain array access; from them
 * InitBuiltinParamNames builds sorted lists, with extra alias entries, which the Find functions
 * search. The lists hang on one file-level pointer, s_Lists, so a Find call answers false before
 * the build and after the clean-up, while the Get functions read the tables and need neither.
 * Nothing here locks, so building or freeing must not overlap with a look-up.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include "Runtime/Core/Containers/CoreContainers.h"

#include <algorithm>
#include <cstring>

namespace
{
// The position of a name is its index: entry 8 is zorva_LightPosition0 and entry 36 is
// _ProjectionParams, matching the enum values in BuiltinShaderParams.h. Inserting or moving a line
// shifts the later indices, and the enums and kVectorAliases would then point at the wrong values.
// A line removed without lowering kShaderVecCount leaves a null pointer at the end, which strcmp
// would read during the sort.
const char* const kVectorNames[kShaderVecCount] = {
    "zorva_LightColor0",
    "zorva_LightColor1",
    "zorva_LightColor2",
    "zorva_LightColor3",
    "zorva_LightColor4",
    "zorva_LightColor5",
    "zorva_LightColor6",
    "zorva_LightColor7",
    "zorva_LightPosition0",
    "zorva_LightPosition1",
    "zorva_LightPosition2",
    "zorva_LightPosition3",
    "zorva_LightPosition4",
    "zorva_LightPosition5",
    "zorva_LightPosition6",
    "zorva_LightPosition7",
    "zorva_SpotDirection0",
    "zorva_SpotDirection1",
    "zorva_SpotDirection2",
    "zorva_SpotDirection3",
    "zorva_SpotDirection4",
    "zorva_SpotDirection5",
    "zorva_SpotDirection6",
    "zorva_SpotDirection7",
    "zorva_LightAtten0",
    "zorva_LightAtten1",
    "zorva_LightAtten2",
    "zorva_LightAtten3",
    "zorva_LightAtten4",
    "zorva_LightAtten5",
    "zorva_LightAtten6",
    "zorva_LightAtten7",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "_LightPositionRange",
    "zorva_Ambient",
    "zorva_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "zorva_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "zorva_ShadowSplitSpheres0",
    "zorva_ShadowSplitSpheres1",
    "zorva_ShadowSplitSpheres2",
    "zorva_ShadowSplitSpheres3",
    "zorva_ShadowSplitSqRadii",
    "zorva_ShadowFadeCenterAndType",
    "zorva_SHAr",
    "zorva_SHAg",
    "zorva_SHAb",
    "zorva_SHBr",
    "zorva_SHBg",
    "zorva_SHBb",
    "zorva_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "zorva_DeltaTime",
    "zorva_4LightPosX0",
    "zorva_4LightPosY0",
    "zorva_4LightPosZ0",
    "zorva_4LightAtten0",
    "zorva_LightmapST",
    "zorva_FogStart",
    "zorva_FogEnd",
    "zorva_FogDensity",
    "zorva_FogColor",
    "zorva_ColorSpaceGrey",
    "zorva_NPOTScale",
    "zorva_CameraWorldClipPlanes0",
    "zorva_CameraWorldClipPlanes1",
    "zorva_CameraWorldClipPlanes2",
    "zorva_CameraWorldClipPlanes3",
    "zorva_CameraWorldClipPlanes4",
    "zorva_CameraWorldClipPlanes5",
    "white_TexelSize",
    "black_TexelSize",
    "red_TexelSize",
    "gray_TexelSize",
    "grey_TexelSize",
    "grayscaleRamp_TexelSize",
    "greyscaleRamp_TexelSize",
    "bump_TexelSize",
    "lightmap_TexelSize",
    "zorva_Lightmap_TexelSize",
    "zorva_LightmapInd_TexelSize",
    "zorva_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize",
    "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize",
    "zorva_RandomRotation16_TexelSize",
    "_glesFFColor",
    "_glesTextureEnvColor0",
    "_glesTextureEnvColor1",
    "_glesTextureEnvColor2",
    "_glesTextureEnvColor3",
    "_glesTextureEnvColor4",
    "_glesTextureEnvColor5",
    "_glesTextureEnvColor6",
    "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient",
    "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess",
    "_glesAlphaTestReference",
    "_glesFogColor",
    "_glesFogParams",
};

// Counted across the rows, two names to a row, so _World2Shadow is index 5 and
// _GUIClipTextureMatrix is 13, the value of kShaderMatGUIClipTexture. kMatrixAliases depends on
// the four shadow matrices staying at 5 to 8.
const char* const kMatrixNames[kShaderMatCount] = {
    "zorva_MatrixV",  "glstate_matrix_projection",
    "zorva_MatrixVP", "_WorldToCamera",
    "_CameraToWorld", "_World2Shadow",
    "_World2Shadow1", "_World2Shadow2",
    "_World2Shadow3", "zorva_LightmapMatrix",
    "_Projector",     "_ProjectorDistance",
    "_ProjectorClip", "_GUIClipTextureMatrix",
    "_LightMatrix0",
};

// These indices are separate from the vector table: white is 0 here, while white_TexelSize is
// vector 85. The spellings gray and grey have an entry each and so resolve to different indices, 3
// and 4.
const char* const kTexEnvNames[kShaderTexEnvCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "lightmap",
    "zorva_Lightmap",
    "zorva_LightmapInd",
    "zorva_LightmapThird",
    "_DitherMaskLOD",
    "zorva_RandomRotation16",
};

// The order must follow BuiltinShaderInstanceMatrixParam: glstate_matrix_texture0 sits at 6 and
// _glesNormalMatrix at 14. Index 15 belongs to the vector zorva_Scale and has no entry here, so
// GetBuiltinInstanceMatrixName(15) gives null.
const char* const kInstanceMatrixNames[kShaderInstanceMatCount] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7",
    "_glesNormalMatrix",
};

// One searchable entry. Several entries may carry the same index, which is how an alias works. The
// name is not owned and has to outlive the list, as the string literals used here do.
struct NameIndex
{
    const char* name;
    int index;
};

// The older glstate_* light names and the numbered shadow-matrix names resolve to the table entries.
const NameIndex kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},        {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},        {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},      {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},   {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
};

// zorva_World2Shadow and zorva_World2Shadow0 both mean index 5, whose table name is _World2Shadow.
// The numbers are written by hand and have to move along with kMatrixNames.
const NameIndex kMatrixAliases[] = {
    {"zorva_World2Shadow", 5},  {"zorva_World2Shadow0", 5}, {"zorva_World2Shadow1", 6},
    {"zorva_World2Shadow2", 7}, {"zorva_World2Shadow3", 8},
};

using NameList = core::vector<NameIndex, kMemShader>;

// Kept apart by kind because an index has a meaning only within its own list: 0 is zorva_MatrixV
// among the matrices but glstate_matrix_mvp among the instance matrices.
struct BuiltinNameLists
{
    NameList instanceMatrices;
    NameList instanceVectors;
    NameList vectors;
    NameList matrices;
    NameList texEnvs;
};

// Null means not built. CleanupBuiltinParamNames resets it after the delete, so the lists can be
// built again later.
BuiltinNameLists* s_Lists = nullptr;

// Merges the table names, numbered by position, with aliases that bring their own index, then
// sorts them into the order FindIn relies on. A null names or aliases pointer is fine with a count
// of 0, since its loop then does not run. For the vectors this makes 118 + 16 = 134 entries.
void FillAndSort(NameList& list, const char* const* names, int count, const NameIndex* aliases, int aliasCount)
{
    list.reserve(static_cast<size_t>(count + aliasCount));
    for (int i = 0; i < count; ++i)
        list.push_back({names[i], i});
    for (int i = 0; i < aliasCount; ++i)
        list.push_back(aliases[i]);
    // The index takes no part in the comparison, so a name has to be unique within its list for
    // the look-up to have one definite answer.
    std::sort(list.begin(), list.end(),
              [](const NameIndex& a, const NameIndex& b) { return std::strcmp(a.name, b.name) < 0; });
}

bool FindIn(const NameList* list, const char* name, int& outIndex)
{
    if (list == nullptr || name == nullptr)
        return false;
    // The renderer looks names up for every draw (the light and ambient constants): a binary search over the
    // list sorted by name, the first of equal names as a scan from the front would find.
    const auto found =
        std::lower_bound(list->begin(), list->end(), name,
                         [](const NameIndex& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
    // lower_bound gives the first entry not less than the name, which may be the end or a
    // different name, so equality still has to be tested. glstate_light1_position is found with
    // index 9, and GetBuiltinVectorName(9) turns that into zorva_LightPosition1.
    if (found == list->end() || std::strcmp(found->name, name) != 0)
        return false;
    outIndex = found->index;
    return true;
}

const char* NameAt(const char* const* names, int count, int index)
{
    return (index >= 0 && index < count) ? names[index] : nullptr;
}
} // namespace

void InitBuiltinParamNames()
{
    // Without this test a repeated call would overwrite the pointer and leak the first set of
    // lists.
    if (s_Lists != nullptr)
        return;
    s_Lists = new BuiltinNameLists();
    const NameIndex scale = {"zorva_Scale", kShaderInstanceVecScale};
    FillAndSort(s_Lists->instanceMatrices, kInstanceMatrixNames, kShaderInstanceMatCount, nullptr, 0);
    // This list has no table, just one entry carrying index 15. The local may go out of scope
    // afterwards because push_back copies the struct and its name points to a string literal.
    FillAndSort(s_Lists->instanceVectors, nullptr, 0, &scale, 1);
    FillAndSort(s_Lists->vectors, kVectorNames, kShaderVecCount, kVectorAliases,
                static_cast<int>(std::size(kVectorAliases)));
    FillAndSort(s_Lists->matrices, kMatrixNames, kShaderMatCount, kMatrixAliases,
                static_cast<int>(std::size(kMatrixAliases)));
    FillAndSort(s_Lists->texEnvs, kTexEnvNames, kShaderTexEnvCount, nullptr, 0);
}

void CleanupBuiltinParamNames()
{
    delete s_Lists;
    s_Lists = nullptr;
}

bool AreBuiltinParamNamesInitialized()
{
    return s_Lists != nullptr;
}

bool FindBuiltinInstanceMatrix(const char* name, int& outIndex)
{
    // The null test has to come before the member access; FindIn turns the null list into a plain
    // "not found". The other Find functions do the same with their own list.
    return FindIn(s_Lists ? &s_Lists->instanceMatrices : nullptr, name, outIndex);
}

bool FindBuiltinInstanceVector(const char* name, int& outIndex)
{
    return FindIn(s_Lists ? &s_Lists->instanceVectors : nullptr, name, outIndex);
}

bool FindBuiltinVector(const char* name, int& outIndex)
{
    return FindIn(s_Lists ? &s_Lists->vectors : nullptr, name, outIndex);
}

bool FindBuiltinMatrix(const char* name, int& outIndex)
{
    return FindIn(s_Lists ? &s_Lists->matrices : nullptr, name, outIndex);
}

bool FindBuiltinTexEnv(const char* name, int& outIndex)
{
    return FindIn(s_Lists ? &s_Lists->texEnvs : nullptr, name, outIndex);
}

const char* GetBuiltinInstanceMatrixName(int index)
{
    return NameAt(kInstanceMatrixNames, kShaderInstanceMatCount, index);
}

const char* GetBuiltinMatrixName(int index)
{
    return NameAt(kMatrixNames, kShaderMatCount, index);
}

const char* GetBuiltinVectorName(int index)
{
    return NameAt(kVectorNames, kShaderVecCount, index);
}

const char* GetBuiltinTexEnvName(int index)
{
    return NameAt(kTexEnvNames, kShaderTexEnvCount, index);
}
