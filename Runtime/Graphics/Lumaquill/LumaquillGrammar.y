/* The grammar of the Lumaquill shader language, with the action each rule performs on the parse tree.
 * bison turns it into LumaquillGrammar.cpp at build time (the yacc skeleton: its stacks start with 200
 * entries on the parser's frame and double on the heap up to 10,000, and it never recurses).
 *
 * Index
 *   prologue           types carried by grammar symbols, the scanner glue, the actions' helpers
 *   shader structure   shader, properties, categories, subshaders, fallbacks, dependencies
 *   passes             Pass, GrabPass, UsePass
 *   properties         the Properties block
 *   render state       state-list and its Material, Fog and Stencil blocks, values
 *   tags, bindings     Tags and BindChannels
 *   texture stages     SetTexture blocks and packed combiners
 *   programs           Program and SubProgram blocks
 *
 * Ownership: every pointer-typed symbol owns its object until an action takes it; on a syntax error bison
 * pops its stacks and the %destructor below frees whatever is still there. Texts (identifiers, strings,
 * bracketed names) stay in the scanner's storage until the end of the text and are copied where kept.
 */

%code requires {
#include "Runtime/Graphics/Lumaquill/ParseTree.h"

namespace Lumaquill
{
// Plain mirrors of ParserValue and ParserVector: the bison value stack is moved with memcpy, so what it
// carries must be trivially copyable.
struct LqValue
{
    float value;
    int32_t property;
};
struct LqVector
{
    LqValue c[4];
    int32_t property;
};
struct LqVec4
{
    float v[4];
};
using ParserPropertyList = core::vector<ParserProperty, kMemShader>;
using ParserStageList = core::vector<ParserTextureStage, kMemShader>;
using ParserPassList = core::vector<std::unique_ptr<ParserBasePass>, kMemShader>;
} // namespace Lumaquill
}

%code top {
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>

// The parser's stacks come from the shader label; bison's configuration is by macro.
#define YYMALLOC(size) AllocateWithLabel((size), kMemShader, 16, "", 0)
#define YYFREE(ptr) FreeWithLabel((ptr), kMemShader)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%code {
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/Lumaquill/LumaquillParser.h"
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"

#include <climits>
#include <cmath>
#include <cstring>

static_assert(Lumaquill::kParserInitialStackDepth == YYINITDEPTH, "initial parser stack depth");
static_assert(Lumaquill::kParserMaxStackDepth == YYMAXDEPTH, "largest parser stack depth");

namespace
{
using namespace Lumaquill;

int lqplex(LQPSTYPE* value);
void lqperror(const char* message);

ParserState& Top()
{
    return *LumaquillParser::TopState();
}

ParserShader& CurrentShader()
{
    // The entry always installs a shader; a stray call gets a scratch one rather than a null dereference.
    static ParserShader scratch;
    ParserShader* s = LumaquillParser::GetCurrentShader();
    return s ? *s : scratch;
}

ShaderDiagnostics* Diagnostics()
{
    return LumaquillParser::GetDiagnostics();
}

// Numbers become integers by truncation; values beyond the 32-bit range saturate instead of being undefined.
int32_t ToInt(float f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483647.0f)
        return INT32_MAX;
    if (f <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

LqValue Literal(float v)
{
    return {v, -1};
}

LqValue PropertyRef(const char* name)
{
    const ParserValue p = ParserValue::FromProperty(name);
    return {p.value, p.property};
}

ParserValue ToValue(const LqValue& v)
{
    return {v.value, v.property};
}

ParserVector ToVector(const LqVector& v)
{
    ParserVector out;
    out.x = ToValue(v.c[0]);
    out.y = ToValue(v.c[1]);
    out.z = ToValue(v.c[2]);
    out.w = ToValue(v.c[3]);
    out.property = v.property;
    return out;
}

LqVector VectorOf(const LqValue& x, const LqValue& y, const LqValue& z, const LqValue& w)
{
    return {{x, y, z, w}, -1};
}

LqVector VectorProperty(const char* name)
{
    const ParserVector p = ParserVector::FromProperty(name);
    return {{{0, -1}, {0, -1}, {0, -1}, {0, -1}}, p.property};
}

// A key the map already holds keeps its value.
void MergeTags(ParserTagMap& into, const ParserTagMap& from)
{
    for (const auto& entry : from)
        into.insert(entry);
}

// Packed combiner: byte 0 second (added) source, byte 1 operation, byte 2 first source, byte 3 scale.
uint32_t PackCombiner(uint32_t byte0, uint32_t operation, uint32_t byte2, uint32_t scale)
{
    return (byte0 & 0xFFu) | ((operation & 0xFFu) << 8) | ((byte2 & 0xFFu) << 16) | ((scale & 0xFFu) << 24);
}

void AddProperty(ParserPropertyList* list, ParserTextList* attributes, const char* name, const char* description,
                 int32_t kind, const float* values, int count)
{
    ParserProperty p(name, description, kind, *attributes);
    if (kind == kParserPropColor || count == 4)
        p.SetDefaultVector(values, 4);
    else
        for (int i = 0; i < count; ++i)
            p.defaultValue[i] = values[i];
    list->push_back(std::move(p));
    delete attributes;
}

void AddTextureProperty(ParserPropertyList* list, ParserTextList* attributes, const char* name,
                        const char* description, int32_t dimension, const char* defaultName,
                        ParserTexture* options)
{
    ParserProperty p(name, description, kParserPropTexture, *attributes);
    if (options)
        p.textureDefault = std::move(*options);
    p.textureDefault.defaultTextureName = defaultName;
    p.textureDefault.dimension = dimension;
    list->push_back(std::move(p));
    delete attributes;
    delete options;
}

ParserSubShader* MakeSubShader(ParserPassList* passes)
{
    ParserSubShader* sub = new ParserSubShader();
    sub->tags = Top().tags;
    sub->lod = Top().lod;
    for (std::unique_ptr<ParserBasePass>& p : *passes)
        sub->passes.push_back(std::move(p));
    delete passes;
    return sub;
}

ParserBasePass* MakePass(ParserStageList* stages)
{
    ParserPass* pass = new ParserPass();
    pass->state = Top();
    for (int slot = 0; slot < kParserProgramSlots; ++slot)
        pass->programs[slot] = std::move(LumaquillParser::ProgramSlot(slot));
    pass->textureStages.assign(stages->begin(), stages->end());
    delete stages;
    return pass;
}

int ProgramSlotOf(const char* type)
{
    static const char* const kTypes[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(type, kTypes[i]) == 0)
            return i + 1;
    return 0;
}

void SetProgram(const char* type, ParserProgram* program)
{
    std::unique_ptr<ParserProgram> owned(program);
    const int slot = ProgramSlotOf(type);
    const int32_t line = LumaquillScanner::GetLine();
    if (slot == 0)
    {
        if (ShaderDiagnostics* d = Diagnostics())
            d->AddError("Shader program had errors", line, false, false);
        return;
    }
    std::unique_ptr<ParserProgram>& held = LumaquillParser::ProgramSlot(slot);
    if (held)
        if (ShaderDiagnostics* d = Diagnostics())
            d->AddError(FormatString("Shader program of type '%s' already exists", type), line, false, false);
    held = std::move(owned);
}

void AddParameter(ParserSubProgram* sub, const char* name, int32_t kind, float index, int32_t count)
{
    if (!sub)
        return;
    ParserParameter p;
    p.name = name;
    p.kind = kind;
    p.index = ToInt(index);
    p.componentCount = count;
    sub->AddParameter(p);
}

void AddMatrix(ParserSubProgram* sub, const char* name, float index, int32_t rows)
{
    if (!sub)
        return;
    ParserMatrixParameter m;
    m.name = name;
    m.index = ToInt(index);
    m.rowCount = rows;
    sub->AddMatrix(m);
}

void AddTexture(ParserSubProgram* sub, const char* name, const float* index, const float* sampler,
                int32_t dimension)
{
    if (!sub)
        return;
    int32_t i = index ? ToInt(*index) : 0;
    int32_t s = sampler ? ToInt(*sampler) : 0;
    sub->AddTexture(name, index ? &i : nullptr, sampler ? &s : nullptr, dimension);
}

void AddNamedIndex(core::vector<ParserBufferParameter, kMemShader>& list, const char* name, float index)
{
    ParserBufferParameter b;
    b.name = name;
    b.index = ToInt(index);
    list.push_back(b);
}
} // namespace
}

%define api.prefix {lqp}
%define api.pure full
%define api.token.prefix {LQT_}
%expect 0

%union {
    const char* text;
    float number;
    int32_t integer;
    uint32_t combiner;
    Lumaquill::LqValue value;
    Lumaquill::LqVector vector;
    Lumaquill::LqVec4 vec4;
    Lumaquill::ParserPropertyList* properties;
    Lumaquill::ParserTextList* texts;
    Lumaquill::ParserTagMap* tags;
    Lumaquill::ParserBindChannels* binds;
    Lumaquill::ParserStageList* stages;
    Lumaquill::ParserTextureStage* stage;
    Lumaquill::ParserProgram* program;
    Lumaquill::ParserSubProgram* subprogram;
    Lumaquill::ParserTexture* texture;
    Lumaquill::ParserSubShader* subshader;
    Lumaquill::ParserBasePass* pass;
    Lumaquill::ParserGrabPass* grabpass;
    Lumaquill::ParserPassList* passes;
}

%destructor { delete $$; } <properties> <texts> <tags> <binds> <stages> <stage> <program> <subprogram>
%destructor { delete $$; } <texture> <subshader> <pass> <grabpass> <passes>

/* Token numbers are the scanner's kinds (LumaquillTokens.h); static_asserts below keep them in step. */
%token <text> IDENTIFIER 258 STRING 259 BRACKETNAME 260
%token <number> NUMBER 261
%token SHADER 262 PROPERTIES 263 RANGE 264 CATEGORY 265 SUBSHADER 266 PASS 267 USEPASS 268 GRABPASS 269
%token FALLBACK 270 DEPENDENCY 271 CUSTOMEDITOR 272 LOD 273 NAME 274 TAGS 275 BINDCHANNELS 276 BIND 277
%token MATERIAL 278 FOG 279 STENCIL 280 PROGRAM 281 SUBPROGRAM 282 GPUPROGRAMID 283 TRUE 284 FALSE 285
%token COLOR 286 LIGHTING 287 SEPARATESPECULAR 288 COLORMATERIAL 289 ZWRITE 290 ZTEST 291 ALPHATEST 292
%token ALPHATOMASK 293 CULL 294
%token <integer> CULLFACE 295
%token COLORMASK 296 BLEND 297 BLENDOP 298 OFFSET 299 AMBIENT 300 DIFFUSE 301 SPECULAR 302 EMISSION 303
%token SHININESS 304
%token <integer> BLENDFACTOR 305 BLENDOPERATION 306
%token SETTEXTURE 307
%token <integer> TEXDIMENSION 308
%token FLOAT 309 VECTOR 310 MATRIX 311 KEYWORDS 312 CONSTBUFFER 313 BINDCB 314 SETBUFFER 315 VECTORINT 316
%token SCALARINT 317 VECTORBOOL 318 SCALARBOOL 319 CONSTANTCOLOR 320 COMBINE 321 ONEMINUS 322 QUAD 323
%token DOUBLE 324 LERP 325 DOT3 326 DOT3RGBA 327 LIGHTMAPMODE 328 TEXGEN 329
%token <integer> COMBINERSOURCE 330 TEXGENMODE 331
%token MODE 332 DENSITY 333
%token <integer> FOGMODE 334
%token REF 335 READMASK 336 WRITEMASK 337 COMP 338 COMPFRONT 339 COMPBACK 340 STENCILPASS 341 FAIL 342
%token ZFAIL 343 PASSFRONT 344 FAILFRONT 345 ZFAILFRONT 346 PASSBACK 347 FAILBACK 348 ZFAILBACK 349
%token <integer> COMPARISON 350 STENCILOP 351 CHANNEL 352 COLORMATERIALMODE 353 COLORMASKVALUE 354

%type <properties> properties property_list
%type <texts> attribute_list keyword_list
%type <tags> tag_list
%type <binds> bind_list
%type <stages> texture_stage_list
%type <stage> texture_stage texture_stage_items
%type <program> subprogram_list
%type <subprogram> subprogram_items
%type <texture> texture_options
%type <subshader> subshader
%type <pass> pass
%type <grabpass> grabpass_items
%type <passes> subshader_body
%type <vec4> literal_vector
%type <combiner> combine_expression
%type <integer> combine_source combine_operator combine_scale switch
%type <value> value blend_factor blend_operation colour_mask comparison stencil_operation cull_mode
%type <value> switch_or_reference
%type <vector> colour_value

%start shader

%%

/* ---- shader structure ---------------------------------------------------------------------------- */

shader
    : SHADER STRING
        {
            CurrentShader().name = $2;
            LumaquillParser::LastParsedShaderName() = $2;
        }
      '{' properties
        {
            // The list stays on the parser stack until the rule ends (a syntax error frees it there), so it
            // is emptied here and deleted below.
            if ($5)
            {
                for (ParserProperty& p : *$5)
                    CurrentShader().properties.push_back(std::move(p));
                $5->clear();
            }
        }
      shader_items '}' { delete $5; }
    ;

properties
    : %empty { $$ = nullptr; }
    | PROPERTIES '{' property_list '}' { $$ = $3; }
    ;

shader_items
    : %empty
    | shader_items category
    | shader_items subshader { CurrentShader().subShaders.emplace_back($2); }
    | shader_items fallback
    | shader_items dependency
    | shader_items custom_editor
    ;

category
    : CATEGORY '{' { LumaquillParser::PushState(); } state_list shader_items '}' { LumaquillParser::PopState(); }
    ;

subshader
    : SUBSHADER '{' { LumaquillParser::PushState(); } subshader_body '}'
        {
            $$ = MakeSubShader($4);
            LumaquillParser::PopState();
        }
    ;

subshader_body
    : state_list pass { $$ = new ParserPassList(); $$->emplace_back($2); }
    | subshader_body state_list pass { $1->emplace_back($3); $$ = $1; }
    ;

fallback
    : FALLBACK STRING { CurrentShader().fallbackName = $2; }
    | FALLBACK STRING ',' NUMBER { CurrentShader().fallbackName = $2; }
    | FALLBACK FALSE { CurrentShader().fallbackOff = 1; }
    ;

dependency
    : DEPENDENCY STRING '=' STRING { CurrentShader().dependencies.emplace_back(core::string($2), core::string($4)); }
    ;

custom_editor
    : CUSTOMEDITOR STRING { CurrentShader().customEditor = $2; }
    ;

/* ---- passes -------------------------------------------------------------------------------------- */

pass
    : PASS '{'
        {
            LumaquillParser::PushState();
            LumaquillParser::ClearProgramSlots();
        }
      state_list texture_stage_list '}'
        {
            $$ = MakePass($5);
            LumaquillParser::PopState();
        }
    | GRABPASS '{' grabpass_items '}' { $$ = $3; }
    | USEPASS STRING
        {
            ParserUsePass* use = new ParserUsePass();
            use->reference = $2;
            $$ = use;
        }
    ;

grabpass_items
    : %empty { $$ = new ParserGrabPass(); }
    | grabpass_items TAGS '{' tag_list '}' { MergeTags($1->tags, *$4); delete $4; $$ = $1; }
    | grabpass_items NAME STRING { $1->name = ToUpperAscii($3); $$ = $1; }
    | grabpass_items STRING { $1->textureName = $2; $$ = $1; }
    ;

/* ---- properties ---------------------------------------------------------------------------------- */

property_list
    : %empty { $$ = new ParserPropertyList(); }
    | property_list attribute_list IDENTIFIER '(' STRING ',' COLOR ')' '=' literal_vector
        { AddProperty($1, $2, $3, $5, kParserPropColor, $10.v, 4); $$ = $1; }
    | property_list attribute_list IDENTIFIER '(' STRING ',' VECTOR ')' '=' literal_vector
        { AddProperty($1, $2, $3, $5, kParserPropVector, $10.v, 4); $$ = $1; }
    | property_list attribute_list IDENTIFIER '(' STRING ',' FLOAT ')' '=' literal_vector
        { AddProperty($1, $2, $3, $5, kParserPropVector, $10.v, 4); $$ = $1; }
    | property_list attribute_list IDENTIFIER '(' STRING ',' FLOAT ')' '=' NUMBER
        { AddProperty($1, $2, $3, $5, kParserPropFloat, &$10, 1); $$ = $1; }
    | property_list attribute_list IDENTIFIER '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            const float values[3] = {$15, $9, $11}; /* default, minimum, maximum */
            AddProperty($1, $2, $3, $5, kParserPropRange, values, 3);
            $$ = $1;
        }
    | property_list attribute_list IDENTIFIER '(' STRING ',' TEXDIMENSION ')' '=' STRING
        { AddTextureProperty($1, $2, $3, $5, $7, $10, nullptr); $$ = $1; }
    | property_list attribute_list IDENTIFIER '(' STRING ',' TEXDIMENSION ')' '=' STRING '{' texture_options '}'
        { AddTextureProperty($1, $2, $3, $5, $7, $10, $12); $$ = $1; }
    ;

attribute_list
    : %empty { $$ = new ParserTextList(); }
    | attribute_list BRACKETNAME { $1->push_back(core::string($2)); $$ = $1; }
    ;

texture_options
    : %empty { $$ = new ParserTexture(); }
    | texture_options TEXDIMENSION { $1->dimension = $2; $$ = $1; }
    | texture_options TEXGEN TEXGENMODE { $1->texGenMode = $3; $$ = $1; }
    | texture_options MATRIX BRACKETNAME { $1->matrixPropertyName = $3; $$ = $1; }
    | texture_options LIGHTMAPMODE { $$ = $1; }
    ;

literal_vector
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = {{$2, $4, $6, $8}}; }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = {{$2, $4, $6, 1.0f}}; }
    ;

/* ---- render state -------------------------------------------------------------------------------- */

state_list
    : %empty
    | state_list LOD NUMBER { Top().lod = ToInt($3); }
    | state_list NAME STRING { Top().SetName($3); }
    | state_list TAGS '{' tag_list '}' { MergeTags(Top().tags, *$4); delete $4; }
    | state_list BINDCHANNELS '{' bind_list '}' { Top().channels.Merge(*$4); delete $4; }
    | state_list MATERIAL '{' material_items '}'
        {
            if (ParserState* outer = LumaquillParser::EnclosingState())
            {
                const ParserState& inner = Top();
                outer->materialAmbient = inner.materialAmbient;
                outer->materialDiffuse = inner.materialDiffuse;
                outer->materialSpecular = inner.materialSpecular;
                outer->materialEmission = inner.materialEmission;
                outer->shininess = inner.shininess;
            }
            LumaquillParser::PopState();
        }
    | state_list FOG '{' fog_items '}'
        {
            if (ParserState* outer = LumaquillParser::EnclosingState())
            {
                const ParserState& inner = Top();
                outer->fogColor = inner.fogColor;
                outer->fogMode = inner.fogMode;
                outer->fogDensity = inner.fogDensity;
                outer->fogStart = inner.fogStart;
                outer->fogEnd = inner.fogEnd;
            }
            LumaquillParser::PopState();
        }
    | state_list STENCIL '{' stencil_items '}'
        {
            if (ParserState* outer = LumaquillParser::EnclosingState())
            {
                const ParserState& inner = Top();
                outer->stencilReference = inner.stencilReference;
                outer->stencilReadMask = inner.stencilReadMask;
                outer->stencilWriteMask = inner.stencilWriteMask;
                outer->stencilComparison = inner.stencilComparison;
                outer->stencilPass = inner.stencilPass;
                outer->stencilFail = inner.stencilFail;
                outer->stencilZFail = inner.stencilZFail;
                outer->stencilFrontComparison = inner.stencilFrontComparison;
                outer->stencilFrontPass = inner.stencilFrontPass;
                outer->stencilFrontFail = inner.stencilFrontFail;
                outer->stencilFrontZFail = inner.stencilFrontZFail;
                outer->stencilBackComparison = inner.stencilBackComparison;
                outer->stencilBackPass = inner.stencilBackPass;
                outer->stencilBackFail = inner.stencilBackFail;
                outer->stencilBackZFail = inner.stencilBackZFail;
            }
            LumaquillParser::PopState();
        }
    | state_list COLOR colour_value { Top().constantColor = ToVector($3); }
    | state_list LIGHTING switch { Top().lighting = static_cast<uint8_t>($3); }
    | state_list SEPARATESPECULAR switch { Top().separateSpecular = static_cast<uint8_t>($3); }
    | state_list COLORMATERIAL COLORMATERIALMODE { Top().colorMaterial = $3; }
    | state_list ALPHATOMASK switch_or_reference { Top().alphaToMask = ToValue($3); }
    | state_list ZTEST comparison { Top().depthTest = ToValue($3); }
    | state_list ZTEST TRUE { Top().depthTest = ParserValue::Literal(4.0f); }
    | state_list ZTEST FALSE { Top().depthTest = ParserValue::Literal(0.0f); }
    | state_list ZWRITE switch_or_reference { Top().depthWrite = ToValue($3); }
    | state_list COLORMASK colour_mask { Top().colorMask = ToValue($3); }
    | state_list ALPHATEST comparison value
        {
            Top().alphaTestFunction = ToValue($3);
            Top().alphaTestReference = ToValue($4);
        }
    | state_list ALPHATEST TRUE value
        {
            Top().alphaTestFunction = ParserValue::Literal(4.0f);
            Top().alphaTestReference = ToValue($4);
        }
    | state_list ALPHATEST FALSE { Top().alphaTestFunction = ParserValue::Literal(0.0f); }
    | state_list CULL cull_mode { Top().cull = ToValue($3); }
    | state_list CULL FALSE { Top().cull = ParserValue::Literal(0.0f); }
    | state_list BLEND blend_factor blend_factor ',' blend_factor blend_factor
        {
            ParserState& s = Top();
            s.blendSource = ToValue($3);
            s.blendDestination = ToValue($4);
            s.blendSourceAlpha = ToValue($6);
            s.blendDestinationAlpha = ToValue($7);
        }
    | state_list BLEND blend_factor blend_factor
        {
            ParserState& s = Top();
            s.blendSource = s.blendSourceAlpha = ToValue($3);
            s.blendDestination = s.blendDestinationAlpha = ToValue($4);
        }
    | state_list BLEND FALSE
        {
            ParserState& s = Top();
            s.blendSource = s.blendSourceAlpha = ParserValue::Literal(1.0f);
            s.blendDestination = s.blendDestinationAlpha = ParserValue::Literal(0.0f);
        }
    | state_list BLENDOP blend_operation ',' blend_operation
        {
            Top().blendOperation = ToValue($3);
            Top().blendOperationAlpha = ToValue($5);
        }
    | state_list BLENDOP blend_operation { Top().blendOperation = Top().blendOperationAlpha = ToValue($3); }
    | state_list OFFSET value ',' value
        {
            Top().offsetFactor = ToValue($3);
            Top().offsetUnits = ToValue($5);
        }
    | state_list GPUPROGRAMID NUMBER { Top().gpuProgramId = ToInt($3); }
    | state_list PROGRAM STRING '{' subprogram_list '}' { SetProgram($3, $5); }
    ;

/* Material, Fog and Stencil blocks work on a pushed copy of the state; the closing rule above copies back
   only the block's own fields. */
material_items
    : %empty { LumaquillParser::PushState(); }
    | material_items AMBIENT colour_value { Top().materialAmbient = ToVector($3); }
    | material_items DIFFUSE colour_value { Top().materialDiffuse = ToVector($3); }
    | material_items SPECULAR colour_value { Top().materialSpecular = ToVector($3); }
    | material_items EMISSION colour_value { Top().materialEmission = ToVector($3); }
    | material_items SHININESS value { Top().shininess = ToValue($3); }
    ;

fog_items
    : %empty { LumaquillParser::PushState(); }
    | fog_items COLOR colour_value { Top().fogColor = ToVector($3); }
    | fog_items MODE FOGMODE { Top().fogMode = $3; }
    | fog_items DENSITY value { Top().fogDensity = ToValue($3); }
    | fog_items RANGE value ',' value
        {
            Top().fogStart = ToValue($3);
            Top().fogEnd = ToValue($5);
        }
    ;

stencil_items
    : %empty { LumaquillParser::PushState(); }
    | stencil_items REF value { Top().stencilReference = ToValue($3); }
    | stencil_items READMASK value { Top().stencilReadMask = ToValue($3); }
    | stencil_items WRITEMASK value { Top().stencilWriteMask = ToValue($3); }
    | stencil_items COMP comparison { Top().stencilComparison = ToValue($3); }
    | stencil_items STENCILPASS stencil_operation { Top().stencilPass = ToValue($3); }
    | stencil_items FAIL stencil_operation { Top().stencilFail = ToValue($3); }
    | stencil_items ZFAIL stencil_operation { Top().stencilZFail = ToValue($3); }
    | stencil_items COMPFRONT comparison { Top().stencilFrontComparison = ToValue($3); }
    | stencil_items PASSFRONT stencil_operation { Top().stencilFrontPass = ToValue($3); }
    | stencil_items FAILFRONT stencil_operation { Top().stencilFrontFail = ToValue($3); }
    | stencil_items ZFAILFRONT stencil_operation { Top().stencilFrontZFail = ToValue($3); }
    | stencil_items COMPBACK comparison { Top().stencilBackComparison = ToValue($3); }
    | stencil_items PASSBACK stencil_operation { Top().stencilBackPass = ToValue($3); }
    | stencil_items FAILBACK stencil_operation { Top().stencilBackFail = ToValue($3); }
    | stencil_items ZFAILBACK stencil_operation { Top().stencilBackZFail = ToValue($3); }
    ;

value
    : NUMBER { $$ = Literal($1); }
    | BRACKETNAME { $$ = PropertyRef($1); }
    ;

blend_factor
    : BLENDFACTOR { $$ = Literal(static_cast<float>($1)); }
    | BRACKETNAME { $$ = PropertyRef($1); }
    ;

blend_operation
    : BLENDOPERATION { $$ = Literal(static_cast<float>($1)); }
    | BRACKETNAME { $$ = PropertyRef($1); }
    ;

comparison
    : COMPARISON { $$ = Literal(static_cast<float>($1)); }
    | BRACKETNAME { $$ = PropertyRef($1); }
    ;

stencil_operation
    : STENCILOP { $$ = Literal(static_cast<float>($1)); }
    | BRACKETNAME { $$ = PropertyRef($1); }
    ;

cull_mode
    : CULLFACE { $$ = Literal(static_cast<float>($1)); }
    | BRACKETNAME { $$ = PropertyRef($1); }
    ;

colour_mask
    : COLORMASKVALUE { $$ = Literal(static_cast<float>($1)); }
    | BRACKETNAME { $$ = PropertyRef($1); }
    | FALSE { $$ = Literal(0.0f); }
    ;

switch_or_reference
    : TRUE { $$ = Literal(1.0f); }
    | FALSE { $$ = Literal(0.0f); }
    | BRACKETNAME { $$ = PropertyRef($1); }
    ;

switch
    : TRUE { $$ = 1; }
    | FALSE { $$ = 0; }
    ;

colour_value
    : '(' value ',' value ',' value ',' value ')' { $$ = VectorOf($2, $4, $6, $8); }
    | '(' value ',' value ',' value ')' { $$ = VectorOf($2, $4, $6, Literal(1.0f)); }
    | BRACKETNAME { $$ = VectorProperty($1); }
    ;

/* ---- tags and channel bindings ------------------------------------------------------------------- */

tag_list
    : %empty { $$ = new ParserTagMap(); }
    | tag_list IDENTIFIER '=' IDENTIFIER { AddParserTag(*$1, $2, $4); $$ = $1; }
    | tag_list STRING '=' STRING { AddParserTag(*$1, $2, $4); $$ = $1; }
    ;

bind_list
    : BIND STRING ',' CHANNEL
        {
            $$ = new ParserBindChannels();
            $$->Bind(BindSourceFromText($2), $4, true, Diagnostics());
        }
    | bind_list BIND STRING ',' CHANNEL
        {
            $1->Bind(BindSourceFromText($3), $5, true, Diagnostics());
            $$ = $1;
        }
    ;

/* ---- texture stages ------------------------------------------------------------------------------ */

texture_stage_list
    : %empty { $$ = new ParserStageList(); }
    | texture_stage_list texture_stage { $1->push_back(*$2); delete $2; $$ = $1; }
    ;

texture_stage
    : SETTEXTURE BRACKETNAME
        {
            $$ = new ParserTextureStage();
            $$->textureProperty = ParserValue::FromProperty($2).property;
        }
    | SETTEXTURE BRACKETNAME '{' texture_stage_items '}'
        {
            $4->textureProperty = ParserValue::FromProperty($2).property;
            $$ = $4;
        }
    ;

texture_stage_items
    : %empty { $$ = new ParserTextureStage(); }
    | texture_stage_items CONSTANTCOLOR colour_value
        {
            $1->constantColor = ToVector($3);
            $1->hasConstantColor = 1;
            $$ = $1;
        }
    | texture_stage_items COMBINE combine_expression { $1->SetCombiners($3, nullptr); $$ = $1; }
    | texture_stage_items COMBINE combine_expression ',' combine_expression
        {
            const uint32_t alpha = $5;
            $1->SetCombiners($3, &alpha);
            $$ = $1;
        }
    | texture_stage_items MATRIX BRACKETNAME
        {
            $1->matrixProperty = ParserValue::FromProperty($3).property;
            $$ = $1;
        }
    ;

combine_expression
    : combine_source combine_scale { $$ = PackCombiner(0, 0, $1, $2); }
    | combine_source '*' combine_source combine_scale { $$ = PackCombiner($1, 1, $3, $4); }
    | combine_source combine_operator combine_source combine_scale { $$ = PackCombiner($3, $2, $1, $4); }
    | combine_source '*' combine_source '+' combine_source combine_scale
        { $$ = PackCombiner($5, 0xA0 + $3, $1, $6); }
    | combine_source '*' combine_source '+' '-' combine_source combine_scale
        { $$ = PackCombiner($6, 0xC0 + $3, $1, $7); }
    | combine_source '*' combine_source '-' combine_source combine_scale
        { $$ = PackCombiner($5, 0xE0 + $3, $1, $6); }
    ;

combine_source
    : COMBINERSOURCE { $$ = $1; }
    | ONEMINUS '-' COMBINERSOURCE { $$ = $3 + 8; }
    ;

combine_scale
    : %empty { $$ = 1; }
    | DOUBLE { $$ = 2; }
    | QUAD { $$ = 4; }
    ;

combine_operator
    : '+' { $$ = 2; }
    | '+' '-' { $$ = 3; }
    | '-' { $$ = 4; }
    | DOT3 { $$ = 6; }
    | DOT3RGBA { $$ = 7; }
    | LERP '(' COMBINERSOURCE ')' { $$ = 0x80 + $3; }
    ;

/* ---- programs ------------------------------------------------------------------------------------ */

subprogram_list
    : %empty { $$ = new ParserProgram(); }
    | subprogram_list SUBPROGRAM STRING '{'
        { LumaquillParser::SkipSubProgram() = IsSubProgramForOtherPlatform(LumaquillParser::GetPlatform(), $3); }
      subprogram_items '}'
        {
            if ($6)
                $1->subPrograms.emplace_back($6);
            LumaquillParser::SkipSubProgram() = false;
            $$ = $1;
        }
    | subprogram_list SUBPROGRAM '{' subprogram_items '}'
        {
            if ($4)
                $1->subPrograms.emplace_back($4);
            LumaquillParser::SkipSubProgram() = false;
            $$ = $1;
        }
    ;

/* While the skip flag is set there is no subprogram and every item does nothing. */
subprogram_items
    : %empty { $$ = LumaquillParser::SkipSubProgram() ? nullptr : new ParserSubProgram(); }
    | subprogram_items STRING { if ($1) $1->programText = $2; $$ = $1; }
    | subprogram_items BIND STRING CHANNEL
        {
            if ($1)
                $1->channels.Bind(BindSourceFromText($3), $4, false, Diagnostics());
            $$ = $1;
        }
    | subprogram_items FLOAT NUMBER BRACKETNAME { AddParameter($1, $4, 0, $3, 1); $$ = $1; }
    | subprogram_items VECTOR NUMBER BRACKETNAME { AddParameter($1, $4, 0, $3, 4); $$ = $1; }
    | subprogram_items VECTOR NUMBER BRACKETNAME NUMBER { AddParameter($1, $4, 0, $3, ToInt($5)); $$ = $1; }
    | subprogram_items SCALARINT NUMBER BRACKETNAME { AddParameter($1, $4, 1, $3, 1); $$ = $1; }
    | subprogram_items VECTORINT NUMBER BRACKETNAME NUMBER { AddParameter($1, $4, 1, $3, ToInt($5)); $$ = $1; }
    | subprogram_items SCALARBOOL NUMBER BRACKETNAME { AddParameter($1, $4, 2, $3, 1); $$ = $1; }
    | subprogram_items VECTORBOOL NUMBER BRACKETNAME NUMBER { AddParameter($1, $4, 2, $3, ToInt($5)); $$ = $1; }
    | subprogram_items MATRIX NUMBER BRACKETNAME { AddMatrix($1, $4, $3, 4); $$ = $1; }
    | subprogram_items MATRIX NUMBER BRACKETNAME NUMBER { AddMatrix($1, $4, $3, ToInt($5)); $$ = $1; }
    | subprogram_items SETTEXTURE NUMBER BRACKETNAME TEXDIMENSION
        { AddTexture($1, $4, &$3, nullptr, $5); $$ = $1; }
    | subprogram_items SETTEXTURE NUMBER BRACKETNAME TEXDIMENSION NUMBER
        { AddTexture($1, $4, &$3, &$6, $5); $$ = $1; }
    | subprogram_items SETTEXTURE BRACKETNAME TEXDIMENSION { AddTexture($1, $3, nullptr, nullptr, $4); $$ = $1; }
    | subprogram_items KEYWORDS '{' keyword_list '}'
        {
            if ($1)
                $1->SetKeywords(*$4);
            delete $4;
            $$ = $1;
        }
    | subprogram_items CONSTBUFFER STRING NUMBER
        {
            if ($1)
            {
                ParserConstantBuffer cb;
                cb.name = $3;
                cb.size = ToInt($4);
                $1->constantBuffers.push_back(std::move(cb));
            }
            $$ = $1;
        }
    | subprogram_items BINDCB STRING NUMBER
        {
            if ($1)
                AddNamedIndex($1->constantBufferBindings, $3, $4);
            $$ = $1;
        }
    | subprogram_items SETBUFFER NUMBER BRACKETNAME
        {
            if ($1)
                AddNamedIndex($1->buffers, $4, $3);
            $$ = $1;
        }
    ;

keyword_list
    : STRING { $$ = new ParserTextList(); $$->push_back(core::string($1)); }
    | keyword_list STRING { $1->push_back(core::string($2)); $$ = $1; }
    ;

%%

namespace
{
int lqplex(LQPSTYPE* value)
{
    const int32_t kind = LumaquillScanner::NextToken();
    const LumaquillTokenValue& v = LumaquillScanner::Value();
    switch (kind)
    {
    case kTokIdentifier:
    case kTokString:
    case kTokBracketName:
        value->text = v.text;
        break;
    case kTokNumber:
        value->number = v.number;
        break;
    default:
        value->integer = v.integer;
        break;
    }
    return kind;
}

void lqperror(const char* message)
{
    LumaquillParser::ReportError(message);
}

// The token numbers above are the scanner's kinds.
constexpr bool SameToken(int grammar, int scanner)
{
    return grammar == scanner;
}
static_assert(SameToken(LQT_IDENTIFIER, kTokIdentifier) && SameToken(LQT_STRING, kTokString) &&
                  SameToken(LQT_BRACKETNAME, kTokBracketName) && SameToken(LQT_NUMBER, kTokNumber),
              "free token numbers follow the scanner");
static_assert(SameToken(LQT_SHADER, kTokShader) && SameToken(LQT_FALSE, kTokFalse), "structure keywords");
static_assert(SameToken(LQT_COLOR, kTokColor) && SameToken(LQT_SHININESS, kTokShininess), "render-state keywords");
static_assert(SameToken(LQT_BLENDFACTOR, kTokBlendFactor) && SameToken(LQT_BLENDOPERATION, kTokBlendOperation),
              "value keywords");
static_assert(SameToken(LQT_SETTEXTURE, kTokSetTexture) && SameToken(LQT_SCALARBOOL, kTokScalarBool),
              "texture and program keywords");
static_assert(SameToken(LQT_CONSTANTCOLOR, kTokConstantColor) && SameToken(LQT_TEXGENMODE, kTokTexGenMode),
              "texture-block keywords");
static_assert(SameToken(LQT_MODE, kTokMode) && SameToken(LQT_FOGMODE, kTokFogMode), "fog keywords");
static_assert(SameToken(LQT_REF, kTokRef) && SameToken(LQT_STENCILOP, kTokStencilOp), "stencil keywords");
static_assert(SameToken(LQT_CHANNEL, kTokChannel) && SameToken(LQT_COLORMASKVALUE + 1, kTokLastNamed),
              "the last token numbers follow the scanner");
} // namespace

int Lumaquill::LumaquillParser::Parse()
{
    return lqpparse();
}
