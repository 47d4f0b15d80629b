#pragma once
// The parse tree of one shader text: plain records filled by the parser and read by the conversion into a
// runtime shader. Every node is owned by its parent; nothing is shared or reference counted. Render-state
// values may name a material property instead of a literal (written "[_Name]" in the text).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Graphics/Lumaquill/ParserBindChannels.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Lumaquill
{
using ParserTagMap = core::map<int32_t, int32_t, std::less<int32_t>, kMemShader>; // TagId to TagId
using ParserTextList = core::vector<core::string, kMemShader>;

// One state value: a literal, or a property index (-1 when the literal applies).
struct ParserValue
{
    float value = 0.0f;
    int32_t property = -1;

    static ParserValue Literal(float v) { return {v, -1}; }
    // A bracketed property name: value 0 and the name's index.
    static ParserValue FromProperty(const char* name);
};

struct ParserVector
{
    ParserValue x, y, z, w;
    int32_t property = -1; // whole-vector property, -1 when the components apply

    static ParserVector Literal(float x, float y, float z, float w);
    // A bracketed name in a colour position: the whole-vector property, every component (0, -1).
    static ParserVector FromProperty(const char* name);
};

enum ParserPropertyKind : int32_t
{
    kParserPropColor = 0,
    kParserPropVector = 1,
    kParserPropFloat = 2,
    kParserPropRange = 3,
    kParserPropTexture = 4,
};

constexpr uint32_t kParserPropHideInInspector = 1u << 0;
constexpr uint32_t kParserPropPerRendererData = 1u << 1;

struct ParserTexture
{
    core::string matrixPropertyName;
    core::string defaultTextureName;
    int32_t dimension = 5; // 2 2D/Rect, 3 3D, 4 Cube, 5 Any
    int32_t texGenMode = 0;
};

struct ParserProperty
{
    core::string name;
    core::string description;
    ParserTextList attributes;
    int32_t kind = kParserPropFloat;
    uint32_t flags = 0;
    float defaultValue[4] = {0, 0, 0, 0};
    ParserTexture textureDefault;

    ParserProperty() = default;
    // HideInInspector and PerRendererData (any ASCII case) become flags; other attribute texts are kept.
    ParserProperty(const core::string& name, const core::string& description, int32_t kind,
                   const ParserTextList& attributeTexts);
    // A parenthesised default of 3 or 4 numbers; a Float declaration with one becomes a Vector, and a
    // missing fourth component is 1.
    void SetDefaultVector(const float* values, int count);
};

enum ParserPassKind : int32_t
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

struct ParserBasePass
{
    explicit ParserBasePass(int32_t k) : kind(k) {}
    virtual ~ParserBasePass() = default;
    int32_t kind;
};

struct ParserState
{
    core::string name; // upper-cased in ASCII
    ParserValue depthTest, depthWrite, alphaTestFunction, alphaTestReference, shininess, cull, offsetFactor,
        offsetUnits;
    uint8_t lighting = 0;
    ParserValue alphaToMask, blendSource, blendDestination, blendSourceAlpha, blendDestinationAlpha, blendOperation,
        blendOperationAlpha, colorMask;
    ParserVector constantColor, materialDiffuse, materialAmbient, materialSpecular, materialEmission;
    uint8_t separateSpecular = 0;
    ParserValue stencilPass, stencilFail, stencilZFail, stencilComparison;
    ParserValue stencilFrontPass, stencilFrontFail, stencilFrontZFail, stencilFrontComparison;
    ParserValue stencilBackPass, stencilBackFail, stencilBackZFail, stencilBackComparison;
    ParserValue stencilReadMask, stencilWriteMask, stencilReference;
    ParserValue fogStart, fogEnd, fogDensity;
    ParserVector fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramId = -1;
    int32_t colorMaterial = 0;
    ParserBindChannels channels;
    ParserTagMap tags;
    int32_t lod = 0;

    // The language defaults of the root state of a parse.
    void SetRootDefaults();
    // Pass names are stored upper-cased in ASCII.
    void SetName(const char* text);
};

struct ParserTextureStage
{
    int32_t textureProperty = -1;
    int32_t matrixProperty = -1;
    uint32_t colorCombiner = 0x01010000u; // source Texture at scale 1
    uint32_t alphaCombiner = 0x01050004u; // source Texture Alpha at scale 1
    ParserVector constantColor;
    uint8_t hasConstantColor = 0;

    // One expression goes to both words; a second one goes to the alpha word with 0x40004 ORed in.
    void SetCombiners(uint32_t color, const uint32_t* alpha);
};

struct ParserParameter
{
    core::string name;
    int32_t kind = 0; // 0 float, 1 integer, 2 boolean
    int32_t index = 0;
    int32_t componentCount = 1;
};
struct ParserMatrixParameter
{
    core::string name;
    int32_t index = 0;
    int32_t rowCount = 4;
};
struct ParserTextureParameter
{
    core::string name;
    int32_t index = 0;
    int32_t dimension = 0;
    int32_t samplerIndex = 0;
};
struct ParserBufferParameter
{
    core::string name;
    int32_t index = 0;
};
struct ParserConstantBuffer
{
    core::string name;
    core::vector<ParserParameter, kMemShader> parameters;
    core::vector<ParserMatrixParameter, kMemShader> matrices;
    int32_t size = 0;
};

struct ParserSubProgram
{
    core::string programText;     // the last string written stays
    ParserBindChannels channels;  // recorded without the binding check
    uint32_t keywordMaskLow = 0;  // keywords 0-31
    uint32_t keywordMaskHigh = 0; // keywords 32-63
    core::vector<ParserParameter, kMemShader> parameters;
    core::vector<ParserMatrixParameter, kMemShader> matrices;
    core::vector<ParserTextureParameter, kMemShader> textures;
    core::vector<ParserBufferParameter, kMemShader> buffers;
    core::vector<ParserConstantBuffer, kMemShader> constantBuffers;
    core::vector<ParserBufferParameter, kMemShader> constantBufferBindings;

    ParserSubProgram();
    // Clears the mask and sets the bit of every keyword whose registry index is 0 to 63.
    void SetKeywords(const ParserTextList& keywordTexts);
    // A parameter or matrix goes into the most recent constant buffer when one was declared.
    void AddParameter(const ParserParameter& p);
    void AddMatrix(const ParserMatrixParameter& m);
    // index/sampler null when not written: the sampler defaults to the index, both to the texture count.
    void AddTexture(const core::string& name, const int32_t* index, const int32_t* sampler, int32_t dimension);
};

struct ParserProgram
{
    core::vector<std::unique_ptr<ParserSubProgram>, kMemShader> subPrograms;
};

constexpr int kParserProgramSlots = 6; // 1 vp, 2 fp, 3 gp, 4 hp, 5 dp; 0 unused

struct ParserPass : ParserBasePass
{
    ParserPass() : ParserBasePass(kParserPassNormal) {}
    ParserState state;
    core::vector<ParserTextureStage, kMemShader> textureStages;
    std::unique_ptr<ParserProgram> programs[kParserProgramSlots];
};

struct ParserUsePass : ParserBasePass
{
    ParserUsePass() : ParserBasePass(kParserPassUse) {}
    core::string reference; // "shader name/PASS NAME" as written
};

struct ParserGrabPass : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
    core::string name;        // upper-cased in ASCII
    core::string textureName; // as written; empty for the default grab texture
    ParserTagMap tags;
};

struct ParserSubShader
{
    core::vector<std::unique_ptr<ParserBasePass>, kMemShader> passes;
    ParserTagMap tags;
    int32_t lod = 0;
};

struct ParserShader
{
    core::vector<ParserProperty, kMemShader> properties;
    core::vector<std::unique_ptr<ParserSubShader>, kMemShader> subShaders;
    core::string name;
    core::string customEditor;
    core::string fallbackName;
    core::vector<std::pair<core::string, core::string>, kMemShader> dependencies;
    uint8_t fallbackOff = 0;

    ~ParserShader();
};

// Stores every (key, value) pair of a Tags block as interned numbers; a later key replaces an earlier one.
void AddParserTag(ParserTagMap& tags, const char* key, const char* value);
// ASCII upper-casing of pass names.
core::string ToUpperAscii(const char* text);
} // namespace Lumaquill
