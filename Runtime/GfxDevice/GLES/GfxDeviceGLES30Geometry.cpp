// GfxDeviceGLES30: vertex buffers, the dynamic vertex buffer and GPU skinning by transform feedback.
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES30.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

VBO* GfxDeviceGLES30::CreateVBO()
{
    GLES3VBO* vbo = new GLES3VBO(*this);
    // The buffer joins the device's VBO list here; DeleteVBO takes it out again.
    vbo->GetListNode().InsertBefore(GetVBOList());
    return vbo;
}

void GfxDeviceGLES30::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // Unlinking comes first: the list node belongs to the VBO, so deleting it while linked would
    // leave the list pointing at freed memory.
    vbo->GetListNode().RemoveFromList();
    delete vbo;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    // Made on the first request; later calls return the same object for as long as the member is
    // set.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = new DynamicGLES3VBO(*this);
    return *m_DynamicVBO;
}

// ---- GPU skinning ------------------------------------------------------------------------------------------

GpuSkinningJob* GfxDeviceGLES30::CreateGpuSkinningJob()
{
    // Null tells the caller that this GL cannot skin by transform feedback; the other skinning
    // methods accept a null job.
    return m_Caps.hasTransformFeedbackSkinning ? new TransformFeedbackSkinningInfo : nullptr;
}

void GfxDeviceGLES30::DeleteGpuSkinningJob(GpuSkinningJob* job)
{
    delete job;
}

void GfxDeviceGLES30::UploadGpuSkinSource(GpuSkinningJob* job, const void* sourceVertices, const void* skinData,
                                          bool force)
{
    if (job != nullptr)
        static_cast<TransformFeedbackSkinningInfo*>(job)->UploadSource(sourceVertices, skinData, force);
}

void GfxDeviceGLES30::UploadGpuSkinBones(GpuSkinningJob* job, int boneCount, const Matrix4x4f* bones)
{
    if (job == nullptr)
        return;
    static_cast<TransformFeedbackSkinningInfo*>(job)->UploadBones(boneCount, bones);
    ForgetStateChangedBySkinning();
}

void GfxDeviceGLES30::RunGpuSkinning(GpuSkinningJob* job, bool flush)
{
    // A null job with flush runs what is pending without adding a job; a null job without flush
    // does nothing.
    if (job == nullptr)
    {
        if (flush)
            RunPendingTransformFeedbackJobs();
    }
    else
    {
        static_cast<TransformFeedbackSkinningInfo*>(job)->Skin(flush);
    }
    if (flush)
        ForgetStateChangedBySkinning();
}

void GfxDeviceGLES30::ForgetStateChangedBySkinning()
{
    // The skinning programs were made current, the bone textures bound on the active unit and on unit 0: the
    // next draw must send its own program and textures again rather than trust the records.
    GetGlslProgramBinding().Invalidate();
    m_State.boundProgram = -1;
    // With unit 3 active, units 0 and 3 are forgotten; an active unit of -1 is skipped by the
    // range check.
    for (int unit : {0, m_State.activeTextureUnitGL})
    {
        if (unit < 0 || unit >= kGLES20TextureUnits)
            continue;
        // -1 fails ChangeTexture's already-bound test, so the next texture set on this unit is
        // bound again in GL.
        m_State.textureUnits[unit].boundTexture = -1;
        m_State.textureUnits[unit].boundTextureID = 0;
    }
    // Reset only after the loop, which still needs the old unit; -1 makes ActivateTextureUnit call
    // GL next time.
    m_State.activeTextureUnitGL = -1;
}
