#pragma once
// Skinning by transform feedback on OpenGL ES 3.0: a mesh's source vertices with their bone indices and
// weights sit in a GL buffer, a generated vertex program multiplies each vertex by its weighted bone
// matrices, and transform feedback writes the skinned positions (and normals and tangents) into the mesh's
// destination vertex buffer while rasterization is off. Bone matrices reach the program as plain uniforms, a
// uniform buffer or a floating-point texture, chosen by bone count and GPU limits (the TFMethod kinds).
// Programs are generated once per (channels, bones per vertex, method, bone count) and kept until the device
// goes. Main thread only.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

class DataBufferGLES30;

// How the bone matrices reach the program: three vec4 rows per bone.
class TFMethod
{
  public:
    enum Kind : int32_t
    {
        kUniforms = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };

    explicit TFMethod(int kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Where the floatCount floats of the bones are to be written; EndUpload hands them to GL.
    virtual float* BeginUpload(int floatCount) = 0;
    virtual void EndUpload() = 0;
    // With the program current: makes the bones visible at the location (uniform location or block index).
    virtual void Bind(int location) = 0;
    virtual void Unbind() = 0;
    virtual bool CanHandle(int boneCount) const = 0;

    int GetKind() const { return m_Kind; }

  private:
    int32_t m_Kind;
};

// The generated program of one combination, shared by every mesh of that combination.
struct TransformFeedbackProgram
{
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    int32_t boneLocation = -1; // uniform location of "bones", or the block index of "MtxBlock"
    int32_t vertexLocation = -1;
    int32_t normalLocation = -1;
    int32_t tangentLocation = -1;
    int32_t boneIndicesLocation = -1;
    int32_t boneWeightsLocation = -1;
};

class TransformFeedbackSkinningInfo final : public GPUSkinningInfo
{
  public:
    TransformFeedbackSkinningInfo() = default;
    // Deletes the source buffer, the vertex array, the transform-feedback object and the method.
    ~TransformFeedbackSkinningInfo() override;
    TransformFeedbackSkinningInfo(const TransformFeedbackSkinningInfo&) = delete;
    TransformFeedbackSkinningInfo& operator=(const TransformFeedbackSkinningInfo&) = delete;

    // The source vertices (GetSourceStride bytes each) interleaved with their skin data (4, 16 or 32 bytes a
    // vertex for 1, 2 or 4 bones: the index; two weights and two indices; four weights and four indices).
    // Without a new buffer and without force nothing is sent.
    void UploadSource(const void* vertices, const void* skinData, bool force);
    // Writes the bones' top three matrix rows for the program; the bone count is rounded up to a multiple of 8.
    void UploadBones(int boneCount, const Matrix4x4f* matrices);
    // Queues the mesh; flush runs every queued mesh. Returns the count still queued (0 after a flush). A mesh
    // without a program (its text failed to compile or link, or no bones were uploaded) is not queued: its
    // destination keeps the vertices it had.
    int Skin(bool flush);

    // Inspection (tests).
    uint32_t GetSourceBuffer() const { return m_SourceBuffer; }
    int GetSourceBufferSize() const { return m_SourceBufferSize; }
    const TFMethod* GetBoneMethod() const { return m_BoneMethod; }
    int GetBoneCount() const { return m_BoneCount; }
    const TransformFeedbackProgram* GetProgram() const { return m_Program; }
    uint32_t GetVertexArray() const { return m_VertexArray; }

  private:
    int WordsPerVertex() const;
    void PrepareProgramAndVertexArray();

    uint32_t m_SourceBuffer = 0;
    int32_t m_SourceBufferSize = 0;
    TFMethod* m_BoneMethod = nullptr;
    int32_t m_BoneCount = 0;
    uint32_t m_VertexArray = 0;
    uint32_t m_TransformFeedback = 0;
    const TransformFeedbackProgram* m_Program = nullptr;
};

// Runs every queued mesh (rasterization off, one point draw per mesh, grouped by program).
void RunPendingTransformFeedbackJobs();
// Deletes every cached program with its vertex shader and the shared fragment shader (the device's
// destructor).
void DestroyTransformFeedbackPrograms();
// Cached programs (tests).
size_t GetTransformFeedbackProgramCount();
// The vertex program text of a combination.
std::string GenerateTransformFeedbackVertexText(uint32_t channelMask, int bonesPerVertex, int methodKind,
                                                int boneCount);
