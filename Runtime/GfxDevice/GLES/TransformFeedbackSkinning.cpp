/*
 * Skins meshes on the GPU: source vertices are drawn as points, a generated vertex shader applies
 * the bones, and transform feedback writes the results to the destination buffer. A mesh goes
 * through UploadSource, then UploadBones, then Skin; that order matters because the vertex array
 * made during the bone upload records the source buffer. UploadBones picks one of three ways to
 * hand bones to the shader, and the program is looked up by channels, bones per vertex, method and
 * bone count. Skin queues the mesh in a table shared by all meshes, and
 * RunPendingTransformFeedbackJobs draws the queue and empties it. Programs are shared between
 * meshes and live until DestroyTransformFeedbackPrograms.
 */
#include "Runtime/GfxDevice/GLES/TransformFeedbackSkinning.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Bits of the channel mask. A mesh with position, normal and tangent has 1 + 2 + 32 = 35.
constexpr uint32_t kSkinPosition = 1u << 0;
constexpr uint32_t kSkinNormal = 1u << 1;
constexpr uint32_t kSkinTangent = 1u << 5;
// Three rows of four floats. The fourth row of a bone matrix is not stored; the shader text
// supplies it as (0, 0, 0, 1).
constexpr int kFloatsPerBone = 12;
constexpr int kInfoLogBytes = 512;

// An ES 3.0 program does not link without a fragment shader. Its colour is never seen, since the
// runs discard rasterization.
const char kFragmentText[] = "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\n"
                             "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

// (channel mask, bones per vertex, method kind, bone count) -> program; null marks a combination whose text
// failed, so its errors are printed once rather than at every bone upload.
using ProgramKey = std::tuple<uint32_t, int, int, int>;
// The map owns the records. Meshes hold plain pointers to them, valid until
// DestroyTransformFeedbackPrograms.
std::map<ProgramKey, TransformFeedbackProgram*> g_Programs;
// Compiled by the first BuildProgram and attached to every program after that, so a failed link
// must not delete it.
uint32_t g_FragmentShader = 0;

// Queued meshes by (program, transform-feedback object): one run draws them grouped by program.
std::map<std::pair<uint32_t, uint32_t>, TransformFeedbackSkinningInfo*> g_Pending;
// The bone rows of the methods that do not map GL memory.
std::vector<float> g_Staging;

// Grows but never shrinks, and keeps the old floats. One block serves all meshes, so the rows of
// one upload must be consumed by EndUpload before the next BeginUpload overwrites or moves them.
float* Staging(int floatCount)
{
    if (g_Staging.size() < static_cast<size_t>(floatCount))
        g_Staging.resize(static_cast<size_t>(floatCount));
    return g_Staging.data();
}

// Passes the bones as plain uniforms. Uniform values belong to the program, which several meshes
// may share, so each mesh keeps its own copy and sends it at Bind, just before its draw.
class UniformTFMethod final : public TFMethod
{
  public:
    UniformTFMethod() : TFMethod(kUniforms) {}
    // Components / 4 gives vec4 slots; ten are held back and each bone takes three. With 1024
    // components: 256 - 10 = 246, 246 / 3 = 82, so up to 81 bones pass, which is 80 after the
    // rounding to eights in UploadBones.
    static bool CanHandleCount(int n) { return n < (GetGraphicsCaps().maxVertexUniformComponents / 4 - 10) / 3; }
    float* BeginUpload(int floatCount) override
    {
        // Sized exactly, not just grown: Bind takes the number of vec4s from the vector's size,
        // and it has to match the array in the shader.
        if (m_Floats.size() != static_cast<size_t>(floatCount))
            m_Floats.resize(static_cast<size_t>(floatCount));
        return m_Floats.data();
    }
    void EndUpload() override {}
    void Bind(int location) override
    {
        // Writes to the program in use, so glUseProgram must come first. Eight bones are 96
        // floats, sent as 24 vec4s.
        GetGL().glUniform4fv(location, static_cast<GLsizei>(m_Floats.size() / 4), m_Floats.data());
    }
    void Unbind() override {}
    bool CanHandle(int n) const override { return CanHandleCount(n); }

  private:
    std::vector<float> m_Floats;
};

// Passes the bones in a uniform block. Each upload takes a buffer from the pool and Unbind gives
// it back, so one upload serves one draw.
class UniformBufferTFMethod final : public TFMethod
{
  public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override { ReleaseBuffer(); }
    static bool CanHandleCount(int n)
    {
        const GfxCapabilities& caps = GetGraphicsCaps();
        // A bone takes 48 bytes, three vec4s. A block limit of 16384 bytes holds 341 bones.
        return caps.skinningUniformBuffersOK && caps.maxUniformBlockSize / 48 >= n;
    }
    float* BeginUpload(int floatCount) override
    {
        m_Bytes = floatCount * 4;
        // Gives back the buffer of an upload that was never drawn; otherwise the next line would
        // lose it.
        ReleaseBuffer();
        m_Buffer = DataBufferPool::Get().Acquire(m_Bytes, kDataBufferDynamicUniform);
        // Stays null when mapping is not enabled or fails; EndUpload reads this to choose between
        // unmapping and copying the staging rows.
        m_Mapped = nullptr;
        if (GetGraphicsCaps().mapStreamsWithMapRange)
            m_Mapped =
                static_cast<float*>(m_Buffer->MapRange(0, m_Bytes, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT));
        // A failed mapping falls back on the staging rows: the bones still arrive, by an upload.
        return m_Mapped != nullptr ? m_Mapped : Staging(floatCount);
    }
    void EndUpload() override
    {
        if (m_Buffer == nullptr)
            return;
        if (m_Mapped != nullptr)
            m_Buffer->Unmap();
        else
            m_Buffer->UpdateRange(0, m_Bytes, g_Staging.data());
        m_Mapped = nullptr;
        m_Buffer->MarkWritten();
    }
    void Bind(int) override
    {
        // Binding point 0 is the one BuildProgram assigns to MtxBlock, so the location is not
        // needed here.
        GetGL().glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer != nullptr ? m_Buffer->GetGLName() : 0);
    }
    void Unbind() override
    {
        // Must come before the release, which clears the pointer. Afterwards Bind would bind
        // buffer 0 until the next BeginUpload.
        if (m_Buffer != nullptr)
            m_Buffer->MarkUsed();
        ReleaseBuffer();
    }
    bool CanHandle(int n) const override { return CanHandleCount(n); }

  private:
    void ReleaseBuffer()
    {
        if (m_Buffer != nullptr)
            DataBufferPool::Get().Release(m_Buffer);
        m_Buffer = nullptr;
    }

    DataBufferGLES30* m_Buffer = nullptr;
    int m_Bytes = 0;
    float* m_Mapped = nullptr;
};

// Passes the bones as rows of a float texture, taking three textures in turn.
class TextureTFMethod final : public TFMethod
{
  public:
    TextureTFMethod() : TFMethod(kTexture) { GetGL().glGenTextures(3, m_Textures); }
    ~TextureTFMethod() override { GetGL().glDeleteTextures(3, m_Textures); }
    // Bones are stacked one per row, so the texture height limit is the bone limit.
    static bool CanHandleCount(int n) { return GetGraphicsCaps().maxTextureSize >= n; }
    float* BeginUpload(int floatCount) override
    {
        m_Rows = floatCount / kFloatsPerBone;
        return Staging(floatCount);
    }
    void EndUpload() override
    {
        const GLDispatchTable& gl = GetGL();
        gl.glBindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
        // Each bone is one row of three RGBA texels, read unfiltered.
        if (m_AllocatedRows[m_Current] < m_Rows)
        {
            // GL_RGBA32F cannot be filtered in ES 3.0, and the default minifying filter expects
            // mipmaps. Without these settings the texture would be incomplete and the bones would
            // not be read. They are stored in the texture object, so they are set only along with
            // an allocation.
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Rows, 0, GL_RGBA, GL_FLOAT, g_Staging.data());
        }
        else
        {
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Rows, GL_RGBA, GL_FLOAT, g_Staging.data());
        }
        m_AllocatedRows[m_Current] = m_Rows;
    }
    void Bind(int) override
    {
        const GLDispatchTable& gl = GetGL();
        // Unit 0 matches the sampler value BuildProgram stores in the program.
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
    }
    void Unbind() override
    {
        GetGL().glBindTexture(GL_TEXTURE_2D, 0);
        // The next upload writes another texture: a draw still reading this one is not waited for.
        m_Current = (m_Current + 1) % 3;
    }
    bool CanHandle(int n) const override { return CanHandleCount(n); }

  private:
    GLuint m_Textures[3] = {};
    int m_Current = 0;
    int m_Rows = 0;
    int m_AllocatedRows[3] = {};
};

std::string ShaderLog(GLuint shader)
{
    char log[kInfoLogBytes] = {};
    GLsizei length = 0;
    GetGL().glGetShaderInfoLog(shader, kInfoLogBytes, &length, log);
    // The clamp keeps the string inside the buffer whatever length the driver reports; longer logs
    // are cut.
    return std::string(log, static_cast<size_t>(std::clamp<GLsizei>(length, 0, kInfoLogBytes)));
}

// The compiled shader, or 0 after printing the message with the log.
GLuint CompileShader(GLenum type, const std::string& text, const char* failureFormat)
{
    const GLDispatchTable& gl = GetGL();
    const GLuint shader = gl.glCreateShader(type);
    const char* source = text.c_str();
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return shader;
    // The log has to be read before the shader is deleted. The message needs exactly one %s, which
    // receives it.
    PrintConsoleLine(failureFormat, ShaderLog(shader).c_str());
    gl.glDeleteShader(shader);
    return 0;
}

// Returns a linked program with its locations looked up, or null after printing why.
// PrepareProgramAndVertexArray stores either result.
TransformFeedbackProgram* BuildProgram(uint32_t channelMask, int bonesPerVertex, int kind, int boneCount)
{
    const GLDispatchTable& gl = GetGL();
    if (g_FragmentShader == 0)
    {
        g_FragmentShader =
            CompileShader(GL_FRAGMENT_SHADER, kFragmentText,
                          "ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s");
        // The handle stays 0 after a failure, so the next new combination tries this shader again.
        if (g_FragmentShader == 0)
            return nullptr;
    }
    const GLuint vertexShader = CompileShader(
        GL_VERTEX_SHADER, GenerateTransformFeedbackVertexText(channelMask, bonesPerVertex, kind, boneCount),
        "ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s");
    if (vertexShader == 0)
        return nullptr;
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertexShader);
    gl.glAttachShader(program, g_FragmentShader);
    // The order here is the order of the output vertex: position, normal, tangent, packed into one
    // buffer. With all three a vertex takes 12 + 12 + 16 = 40 bytes, which the destination's
    // layout must match.
    const char* varyings[3];
    GLsizei varyingCount = 0;
    if ((channelMask & kSkinPosition) != 0)
        varyings[varyingCount++] = "out_pos";
    if ((channelMask & kSkinNormal) != 0)
        varyings[varyingCount++] = "out_normal";
    if ((channelMask & kSkinTangent) != 0)
        varyings[varyingCount++] = "out_tangent";
    // Varyings take effect at the next link, so this has to stay before glLinkProgram.
    gl.glTransformFeedbackVaryings(program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    gl.glLinkProgram(program);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        char log[kInfoLogBytes] = {};
        GLsizei length = 0;
        gl.glGetProgramInfoLog(program, kInfoLogBytes, &length, log);
        PrintConsoleLine("ERROR: Unable to link Transform Feedback shader! Error: \n%s",
                         std::string(log, static_cast<size_t>(std::clamp<GLsizei>(length, 0, kInfoLogBytes))).c_str());
        gl.glDeleteProgram(program);
        gl.glDeleteShader(vertexShader);
        return nullptr;
    }
    TransformFeedbackProgram* record = new TransformFeedbackProgram;
    record->program = program;
    record->vertexShader = vertexShader;
    if (kind == TFMethod::kUniformBuffer)
    {
        const GLuint block = gl.glGetUniformBlockIndex(program, "MtxBlock");
        // A missing block gives GL_INVALID_INDEX, stored as -1.
        record->boneLocation = static_cast<int32_t>(block);
        if (block != GL_INVALID_INDEX)
            gl.glUniformBlockBinding(program, block, 0);
    }
    else if (kind == TFMethod::kTexture)
    {
        record->boneLocation = gl.glGetUniformLocation(program, "bones");
        // glUniform1i sets the program in use, hence the switch first. The program remains in use
        // on return.
        gl.glUseProgram(program);
        gl.glUniform1i(record->boneLocation, 0);
    }
    else
    {
        record->boneLocation = gl.glGetUniformLocation(program, "bones");
    }
    // Inputs that the text does not declare give -1, and the vertex array setup skips those.
    record->vertexLocation = gl.glGetAttribLocation(program, "in_vertex");
    record->normalLocation = gl.glGetAttribLocation(program, "in_normal");
    record->tangentLocation = gl.glGetAttribLocation(program, "in_tangent");
    record->boneIndicesLocation = gl.glGetAttribLocation(program, "in_boneIndices");
    record->boneWeightsLocation = gl.glGetAttribLocation(program, "in_boneWeights");
    // Empties the GL error queue, including errors raised before this function, so later checks do
    // not report them.
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    return record;
}

} // namespace

// Builds the skinning shader for one combination. The bone count is written in as a constant,
// which is why it is part of the program key and why UploadBones rounds it: fewer distinct counts
// mean fewer programs.
std::string GenerateTransformFeedbackVertexText(uint32_t channelMask, int bonesPerVertex, int methodKind, int boneCount)
{
    const bool normal = (channelMask & kSkinNormal) != 0;
    const bool tangent = (channelMask & kSkinTangent) != 0;
    std::string t;
    t += "#version 300 es\n\nconst int max_bone_count = ";
    t += std::to_string(boneCount);
    // The half texel moves a texture read to the middle of a bone's row. For bone 2 in a texture
    // of 8 rows: 2 / 8 + 0.5 / 8 = 0.3125, the centre of row 2. The uniform methods do not use
    // these constants.
    t += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
         "const highp float half_texel = 0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normal)
        t += "in vec3 in_normal;\n";
    if (tangent)
        t += "in vec4 in_tangent;\n";
    // With a single bone there is an index but no weight; the bone counts fully.
    if (bonesPerVertex == 2)
        t += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        t += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        t += "in int in_boneIndices;\n";
    t += "out vec3 out_pos;\n";
    if (normal)
        t += "out vec3 out_normal;\n";
    if (tangent)
        t += "out vec4 out_tangent;\n";
    t += "\n";
    // Each branch defines GET_MATRIX but leaves its mat4 open after three vec4s; the text added
    // after the branches supplies the fourth and closes it.
    if (methodKind == TFMethod::kUniformBuffer)
        t += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n#define GET_MATRIX(idx) "
             "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (methodKind == TFMethod::kTexture)
        // highp: a vertex shader's samplers default to lowp, and drivers that honour it (Mesa does) return
        // bone rows off by 1e-4, enough to make skinned vertices shimmer.
        t += "uniform highp sampler2D bones;\n#define GET_MATRIX(idx) mat4("
             "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        t += "uniform vec4 bones[max_bone_count*3];\n#define GET_MATRIX(idx) "
             "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    t += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The first bone is applied without a test; the others are fetched only when their weight
        // is above zero.
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
             "\tif(in_boneWeights[1] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
            t += "\tif(in_boneWeights[2] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n "
                 "\tif(in_boneWeights[3] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
    }
    else
    {
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    }
    // The bone rows became the columns of the mat4, so the vector stands on the left and is
    // multiplied with each row. With row (1, 0, 0, 5) and vertex (2, 3, 4, 1), x is 2 + 5 = 7.
    // Swapping the operands would apply the transpose.
    t += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 leaves out the translation, and it stays 0 through the product, so it does not
    // affect the normalized length.
    if (normal)
        t += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    // The tangent's own w is passed on unchanged.
    if (tangent)
        t +=
            "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    t += "}\n";
    return t;
}

// ---- TransformFeedbackSkinningInfo -------------------------------------------------------------------------

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    // A queued mesh that goes away is no longer run.
    for (auto it = g_Pending.begin(); it != g_Pending.end();)
        it = it->second == this ? g_Pending.erase(it) : std::next(it);
    const GLDispatchTable& gl = GetGL();
    if (m_SourceBuffer != 0)
        gl.glDeleteBuffers(1, &m_SourceBuffer);
    if (m_VertexArray != 0)
        gl.glDeleteVertexArrays(1, &m_VertexArray);
    if (m_TransformFeedback != 0)
        gl.glDeleteTransformFeedbacks(1, &m_TransformFeedback);
    // The bone method belongs to this mesh. The program does not: other meshes may use it.
    delete m_BoneMethod;
}

// Size of one interleaved vertex in 4-byte words: the source channels, then a weight and an index
// per bone, or a lone index for one bone. A 40-byte source with four bones gives 10 + 8 = 18
// words, 72 bytes.
int TransformFeedbackSkinningInfo::WordsPerVertex() const
{
    const int words = m_SourceStride / 4;
    switch (m_BonesPerVertex)
    {
    case 2:
        return words + 4;
    case 4:
        return words + 8;
    default:
        return words + 1;
    }
}

// Fills the source buffer when it is new, has grown or force is set; otherwise the old contents
// stay. Changed vertices of the same or smaller size therefore need force.
void TransformFeedbackSkinningInfo::UploadSource(const void* vertices, const void* skinData, bool force)
{
    const GLDispatchTable& gl = GetGL();
    bool changed = false;
    if (m_SourceBuffer == 0)
    {
        gl.glGenBuffers(1, &m_SourceBuffer);
        changed = true;
    }
    const int words = WordsPerVertex();
    const int size = words * m_VertexCount * 4;
    if (size > m_SourceBufferSize)
    {
        // The target serves just for the upload; the vertex array later reads the same buffer as
        // GL_ARRAY_BUFFER. Growing keeps the buffer name, so an existing vertex array still refers
        // to it.
        gl.glBindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
        gl.glBufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_STATIC_DRAW);
        gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);
        m_SourceBufferSize = size;
        changed = true;
    }
    // With null input the storage may exist without contents. A later call of the same size then
    // needs force to fill it.
    if ((!changed && !force) || vertices == nullptr || skinData == nullptr || size <= 0)
        return;
    // Rounds down to whole words, as WordsPerVertex does: a stride of 42 copies 40 bytes. The
    // input still advances by the full stride.
    const size_t vertexBytes = static_cast<size_t>(m_SourceStride) & ~size_t{3};
    // Bytes of skin data per vertex: four for each weight and each index, so 2 * 8, 4 * 8, or one
    // index.
    const size_t skinBytes = m_BonesPerVertex == 2 ? 16 : m_BonesPerVertex == 4 ? 32 : 4;
    const size_t outStride = static_cast<size_t>(words) * 4;
    std::vector<uint8_t> interleaved(static_cast<size_t>(size));
    const uint8_t* vertexIn = static_cast<const uint8_t*>(vertices);
    const uint8_t* skinIn = static_cast<const uint8_t*>(skinData);
    for (int v = 0; v < m_VertexCount; ++v)
    {
        uint8_t* out = interleaved.data() + static_cast<size_t>(v) * outStride;
        std::memcpy(out, vertexIn + static_cast<size_t>(v) * static_cast<size_t>(m_SourceStride), vertexBytes);
        std::memcpy(out + vertexBytes, skinIn + static_cast<size_t>(v) * skinBytes, skinBytes);
    }
    gl.glBindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
    gl.glBufferSubData(GL_UNIFORM_BUFFER, 0, size, interleaved.data());
    gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Uploads the matrices and makes sure a method, a program and a vertex array fit the bone count.
void TransformFeedbackSkinningInfo::UploadBones(int boneCount, const Matrix4x4f* matrices)
{
    // Rounds up to a multiple of eight: 5 gives 8, 8 stays 8, 17 gives 24. Negative counts become
    // 0.
    const int b = (std::max(boneCount, 0) + 7) / 8 * 8;
    if (b != m_BoneCount && m_BoneMethod != nullptr)
    {
        // A method that can still take the new count is kept, even if an earlier choice in the
        // list below would now do.
        if (!m_BoneMethod->CanHandle(b))
        {
            delete m_BoneMethod;
            m_BoneMethod = nullptr;
        }
        // The program depends on the bone count. Dropping the vertex array makes
        // PrepareProgramAndVertexArray look up the right one.
        if (m_VertexArray != 0)
            GetGL().glDeleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
    }
    m_BoneCount = b;
    if (m_BoneMethod == nullptr)
    {
        // Tried in this order: plain uniforms, then a uniform block, then the texture for whatever
        // remains.
        if (UniformTFMethod::CanHandleCount(b))
            m_BoneMethod = new UniformTFMethod;
        else if (UniformBufferTFMethod::CanHandleCount(b))
            m_BoneMethod = new UniformBufferTFMethod;
        else
            m_BoneMethod = new TextureTFMethod;
    }
    // May be GL memory mapped for writing, so the rows must not be read, and the pointer ends with
    // EndUpload.
    float* rows = m_BoneMethod->BeginUpload(b * kFloatsPerBone);
    // Rows added by the rounding are not written: 5 bones fill rows 0 to 4 of 8. Vertex bone
    // indices must stay below boneCount.
    const int written = matrices != nullptr ? std::min(b, boneCount) : 0;
    for (int i = 0; i < written; ++i)
    {
        const float* m = matrices[i].GetPtr();
        float* out = rows + static_cast<size_t>(i) * kFloatsPerBone;
        for (int r = 0; r < 3; ++r)
        {
            // The matrix is stored by columns, the shader wants rows. Row 1 takes elements 1, 5, 9
            // and 13, the last being the translation.
            out[r * 4 + 0] = m[r + 0];
            out[r * 4 + 1] = m[r + 4];
            out[r * 4 + 2] = m[r + 8];
            out[r * 4 + 3] = m[r + 12];
        }
    }
    m_BoneMethod->EndUpload();
    // Comes after the method is chosen, because its kind is part of the program key.
    PrepareProgramAndVertexArray();
}

void TransformFeedbackSkinningInfo::PrepareProgramAndVertexArray()
{
    // The vertex array doubles as the ready mark: while it exists, the program found with it is
    // still right.
    if (m_VertexArray != 0)
        return;
    const ProgramKey key(m_ChannelMask, m_BonesPerVertex, m_BoneMethod->GetKind(), m_BoneCount);
    auto found = g_Programs.find(key);
    if (found == g_Programs.end())
        found =
            g_Programs.emplace(key, BuildProgram(m_ChannelMask, m_BonesPerVertex, m_BoneMethod->GetKind(), m_BoneCount))
                .first;
    m_Program = found->second;
    // No vertex array is made for a failed program, so Skin does not queue this mesh.
    if (m_Program == nullptr)
        return;

    const GLDispatchTable& gl = GetGL();
    gl.glGenVertexArrays(1, &m_VertexArray);
    gl.glBindVertexArray(m_VertexArray);
    // glVertexAttribPointer records the buffer bound here, so it must be bound before the
    // attributes are set.
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    const GLsizei stride = WordsPerVertex() * 4;
    // A location the linker dropped (an input the program does not read) gets no array.
    auto floats = [&](int location, int components, uintptr_t offset)
    {
        if (location < 0)
            return;
        gl.glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(offset));
        gl.glEnableVertexAttribArray(static_cast<GLuint>(location));
    };
    floats(m_Program->vertexLocation, 3, 0);
    // Offsets follow the layout UploadSource writes. With all channels and four bones: normal at
    // 12, tangent at 24, weights at 40, indices at 56. The source stride has to equal the sum of
    // the channels in the mask, or the weights would be read from the wrong place.
    uintptr_t offset = 12;
    if ((m_ChannelMask & kSkinNormal) != 0)
    {
        floats(m_Program->normalLocation, 3, offset);
        offset += 12;
    }
    if ((m_ChannelMask & kSkinTangent) != 0)
    {
        floats(m_Program->tangentLocation, 4, offset);
        offset += 16;
    }
    if (m_BonesPerVertex == 2 || m_BonesPerVertex == 4)
    {
        floats(m_Program->boneWeightsLocation, m_BonesPerVertex, offset);
        offset += static_cast<uintptr_t>(m_BonesPerVertex) * 4;
    }
    if (m_Program->boneIndicesLocation >= 0)
    {
        const GLuint location = static_cast<GLuint>(m_Program->boneIndicesLocation);
        const GLint indexCount = m_BonesPerVertex == 2 || m_BonesPerVertex == 4 ? m_BonesPerVertex : 1;
        gl.glVertexAttribIPointer(location, indexCount, GL_INT, stride, reinterpret_cast<const void*>(offset));
        gl.glEnableVertexAttribArray(location);
    }
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Queues this mesh if it is complete. Without flush it returns the length of the whole queue; with
// flush it runs all queued meshes, not just this one, and returns 0.
int TransformFeedbackSkinningInfo::Skin(bool flush)
{
    if (m_Program != nullptr && m_VertexArray != 0 && m_BoneMethod != nullptr && m_DestinationBuffer != nullptr)
    {
        if (m_TransformFeedback == 0)
            GetGL().glGenTransformFeedbacks(1, &m_TransformFeedback);
        // The feedback object is this mesh's own, so queuing it twice with the same program leaves
        // one entry and one draw.
        g_Pending.emplace(std::make_pair(m_Program->program, m_TransformFeedback), this);
    }
    if (!flush)
        return static_cast<int>(g_Pending.size());
    RunPendingTransformFeedbackJobs();
    return 0;
}

void RunPendingTransformFeedbackJobs()
{
    if (g_Pending.empty())
        return;
    const GLDispatchTable& gl = GetGL();
    const bool flushFirst = GetGraphicsCaps().regenerateNameAfterTextureDelete;
    gl.glEnable(GL_RASTERIZER_DISCARD);
    for (const auto& [key, info] : g_Pending)
    {
        // The destination's buffer is chosen (and made) before the feedback object is bound, so the pool's own
        // binds of the feedback target do not touch the object.
        GLES3VBO* destination = static_cast<GLES3VBO*>(info->GetDestinationBuffer());
        const GLuint target = destination->GetTransformFeedbackTarget();
        if (flushFirst)
            gl.glFlush();
        gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, key.second);
        // The buffer binding is part of the feedback object's state, so the object has to be bound
        // first.
        gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, target);
        gl.glUseProgram(key.first);
        TFMethod* method = const_cast<TFMethod*>(info->GetBoneMethod());
        // After glUseProgram, since the uniform method writes into the program in use.
        method->Bind(info->GetProgram()->boneLocation);
        gl.glBindVertexArray(info->GetVertexArray());
        // Points give one output vertex for each input vertex, in order. The draw mode has to
        // match the mode given here.
        gl.glBeginTransformFeedback(GL_POINTS);
        gl.glDrawArrays(GL_POINTS, 0, info->GetVertexCount());
        gl.glEndTransformFeedback();
        gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
        // After the draw, because this releases the pooled buffer or moves on to the next texture.
        method->Unbind();
        gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }
    // The entries are plain pointers to meshes; each must be queued again for its next run.
    g_Pending.clear();
    // Left enabled, this would keep all later draws from producing pixels.
    gl.glDisable(GL_RASTERIZER_DISCARD);
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    gl.glBindVertexArray(0);
    gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

void DestroyTransformFeedbackPrograms()
{
    const GLDispatchTable& gl = GetGL();
    for (auto& [key, record] : g_Programs)
    {
        if (record == nullptr)
            continue;
        gl.glDeleteProgram(record->program);
        gl.glDeleteShader(record->vertexShader);
        delete record;
    }
    // Also forgets the failed combinations, so they are built afresh if asked for again.
    g_Programs.clear();
    if (g_FragmentShader != 0)
        gl.glDeleteShader(g_FragmentShader);
    g_FragmentShader = 0;
    // The queue's keys hold names of programs deleted above, so it must not outlive them.
    g_Pending.clear();
}

// Counts the programs that were built; combinations recorded as failed are left out.
size_t GetTransformFeedbackProgramCount()
{
    size_t count = 0;
    for (const auto& entry : g_Programs)
        count += entry.second != nullptr ? 1 : 0;
    return count;
}
