/*
 * Fills in the objects that describe a parsed shader: properties, states, texture stages,
 * sub-programs and tags. A setting can be a literal number or refer to a named property, and the
 * FromProperty functions turn the name into an index. Order matters in a sub-program: once it has
 * a constant buffer, AddParameter and AddMatrix add to the last buffer instead of the sub-program
 * itself.
 */
#include "Runtime/Graphics/Lumaquill/ParseTree.h"

#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

namespace Lumaquill
{
namespace
{
bool EqualsIgnoringAsciiCase(const core::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
    {
        char x = a[i], y = b[i];
        x = (x >= 'a' && x <= 'z') ? static_cast<char>(x - 'a' + 'A') : x;
        y = (y >= 'a' && y <= 'z') ? static_cast<char>(y - 'a' + 'A') : y;
        if (x != y)
            return false;
    }
    return i == a.size() && b[i] == 0;
}
} // namespace

core::string ToUpperAscii(const char* text)
{
    core::string out(text ? text : "");
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

ParserValue ParserValue::FromProperty(const char* name)
{
    return {0.0f, FastPropertyName::Make(name).index};
}

ParserVector ParserVector::Literal(float x, float y, float z, float w)
{
    ParserVector v;
    v.x = ParserValue::Literal(x);
    v.y = ParserValue::Literal(y);
    v.z = ParserValue::Literal(z);
    v.w = ParserValue::Literal(w);
    return v;
}

ParserVector ParserVector::FromProperty(const char* name)
{
    ParserVector v;
    v.property = FastPropertyName::Make(name).index;
    return v;
}

// The two attributes tested below, in any letter case, become flags and are not kept as text; the
// others are stored as written, in their order.
ParserProperty::ParserProperty(const core::string& n, const core::string& d, int32_t k,
                               const ParserTextList& attributeTexts)
    : name(n), description(d), kind(k)
{
    for (const core::string& a : attributeTexts)
    {
        if (EqualsIgnoringAsciiCase(a, "HideInInspector"))
            flags |= kParserPropHideInInspector;
        else if (EqualsIgnoringAsciiCase(a, "PerRendererData"))
            flags |= kParserPropPerRendererData;
        else
            attributes.push_back(a);
    }
}

void ParserProperty::SetDefaultVector(const float* values, int count)
{
    if (kind == kParserPropFloat)
        kind = kParserPropVector;
    // Missing components become 0, except the fourth, which becomes 1, and values past the fourth
    // are ignored: 0.5 and 0.25 alone give 0.5, 0.25, 0, 1.
    for (int i = 0; i < 4; ++i)
        defaultValue[i] = i < count ? values[i] : (i == 3 ? 1.0f : 0.0f);
}

// Sets only the fields named here; others keep what they hold. The colour mask 15 is 8 + 4 + 2 +
// 1, the value the scanner gives for "RGBA".
void ParserState::SetRootDefaults()
{
    depthTest = ParserValue::Literal(4);
    depthWrite = ParserValue::Literal(1);
    cull = ParserValue::Literal(2);
    blendSource = ParserValue::Literal(1);
    blendSourceAlpha = ParserValue::Literal(1);
    colorMask = ParserValue::Literal(15);
    const ParserVector black = ParserVector::Literal(0, 0, 0, 1);
    constantColor = materialDiffuse = materialAmbient = materialSpecular = materialEmission = black;
    stencilComparison = stencilFrontComparison = stencilBackComparison = ParserValue::Literal(8);
    stencilReadMask = stencilWriteMask = ParserValue::Literal(255);
    fogStart = ParserValue::FromProperty("zorva_FogStart");
    fogEnd = ParserValue::FromProperty("zorva_FogEnd");
    fogDensity = ParserValue::FromProperty("zorva_FogDensity");
    fogColor = ParserVector::FromProperty("zorva_FogColor");
    fogMode = -1;
    gpuProgramId = -1;
}

void ParserState::SetName(const char* text)
{
    name = ToUpperAscii(text);
}

void ParserTextureStage::SetCombiners(uint32_t color, const uint32_t* alpha)
{
    colorCombiner = color;
    // Without a separate alpha the colour value is used unchanged; otherwise bits 2 and 18 are set
    // as well, so 0x10001 becomes 0x50005.
    alphaCombiner = alpha ? (*alpha | 0x40004u) : color;
}

ParserSubProgram::ParserSubProgram()
{
    parameters.reserve(8);
    matrices.reserve(4);
    textures.reserve(4);
}

void ParserSubProgram::SetKeywords(const ParserTextList& keywordTexts)
{
    // Starting from empty masks makes a second call replace the first. Index 3 sets bit 3 of the
    // low mask and index 35 sets bit 3 of the high one; an index below 0 or above 63 is left out.
    keywordMaskLow = keywordMaskHigh = 0;
    for (const core::string& text : keywordTexts)
    {
        const KeywordIndex k = KeywordRegistry::GetKeyword(text.c_str());
        if (k >= 0 && k < 32)
            keywordMaskLow |= 1u << k;
        else if (k >= 32 && k < 64)
            keywordMaskHigh |= 1u << (k - 32);
    }
}

void ParserSubProgram::AddParameter(const ParserParameter& p)
{
    if (!constantBuffers.empty())
        constantBuffers.back().parameters.push_back(p);
    else
        parameters.push_back(p);
}

void ParserSubProgram::AddMatrix(const ParserMatrixParameter& m)
{
    if (!constantBuffers.empty())
        constantBuffers.back().matrices.push_back(m);
    else
        matrices.push_back(m);
}

void ParserSubProgram::AddTexture(const core::string& name, const int32_t* index, const int32_t* sampler,
                                  int32_t dimension)
{
    ParserTextureParameter t;
    t.name = name;
    t.dimension = dimension;
    // The default is the number of textures so far, not the previous index plus one: after a first
    // texture at 5, a second without an index gets 1.
    t.index = index ? *index : static_cast<int32_t>(textures.size());
    t.samplerIndex = sampler ? *sampler : t.index;
    textures.push_back(t);
}

ParserShader::~ParserShader()
{
    // Subshaders (with their passes) go first, then the dependency list, the texts and the properties.
    subShaders.clear();
    dependencies.clear();
}

void AddParserTag(ParserTagMap& tags, const char* key, const char* value)
{
    // A key that occurs again replaces its earlier value.
    tags[TagId::Intern(key)] = TagId::Intern(value);
}
} // namespace Lumaquill
