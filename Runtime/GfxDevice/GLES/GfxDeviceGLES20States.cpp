// Render state of the OpenGL ES 2.0 device: blend (with the alpha test it carries), depth, stencil and
// raster state objects, applied with only the GL calls whose values differ from what was last sent.

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

// Fetches device state objects for blend, depth, stencil and raster descriptions from the pools in
// m_State and applies them to GL. The apply methods record the object as current in m_State before
// making GL calls. Blend and raster settings are compared with shadow copies of the GL values,
// depth with the previously current object, and stencil by object pointer and reference value.
// Code elsewhere that changes these GL settings must keep m_State in step, or a needed call is
// skipped here.
DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const GfxBlendState& state)
{
    return m_State.blendStates.Get(state);
}

DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const GfxDepthState& state)
{
    return m_State.depthStates.Get(state);
}

DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const GfxStencilState& state)
{
    return m_State.stencilStates.Get(state);
}

DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const GfxRasterState& state)
{
    return m_State.rasterStates.Get(state);
}

// A null state is recorded but leaves GL untouched. Colour mask, blending and alpha test are
// handled one after another, each against its own shadow values.
void GfxDeviceGLES20::ChangeBlendState(const DeviceBlendState* state, float alphaRef)
{
    DeviceStateGLES20& s = m_State;
    s.currentBlendState = state;
    if (state == nullptr)
        return;

    const GLDispatchTable& gl = GetGL();
    const GfxCapabilities& caps = m_Caps;
    const GfxBlendState& desc = state->source;

    const bool blendOff = state->blendOff;

    // A target without colour gets mask 0 whatever the state asks for. Where the capability
    // demands it, a partial mask is widened while blending on a multisampled target: 7 becomes 15,
    // but 0 stays 0 so that colour writes remain off.
    int mask = ActiveTargetHasColor() ? desc.renderTargetWriteMask : 0;
    if (caps.needsFullColorMaskWhenBlending && mask != 0 && mask != 15 && !blendOff &&
        m_Surfaces.ActiveTargetIsMultisampled())
        mask = 15;
    if (mask != s.colorMaskGL)
    {
        gl.glColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                       (mask & kColorWriteA) != 0);
        s.colorMaskGL = mask;
    }

    // Factors and equations are compared only while blending is on. Turning it off leaves their
    // shadows valid, so turning it on again with the same values needs just glEnable.
    if (!blendOff)
    {
        const int32_t* factors = state->glFactors;
        if (factors[0] != s.blendFactorsGL[0] || factors[1] != s.blendFactorsGL[1] ||
            factors[2] != s.blendFactorsGL[2] || factors[3] != s.blendFactorsGL[3])
        {
            gl.glBlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
            for (int i = 0; i < 4; ++i)
                s.blendFactorsGL[i] = factors[i];
        }
        const int32_t colorOp = state->glEquations[0];
        const int32_t alphaOp = state->glEquations[1];
        if ((colorOp != s.blendEquationsGL[0] || alphaOp != s.blendEquationsGL[1]) &&
            (!state->usesMinMax || caps.hasBlendMinMax))
        {
            gl.glBlendEquationSeparate(colorOp, alphaOp);
            s.blendEquationsGL[0] = colorOp;
            s.blendEquationsGL[1] = alphaOp;
        }
        // Testing for 1 here and for 0 below means a shadow holding any other value forces the
        // call in both directions.
        if (s.blendEnabledGL != 1)
        {
            gl.glEnable(GL_BLEND);
            s.blendEnabledGL = 1;
        }
    }
    else if (s.blendEnabledGL != 0)
    {
        gl.glDisable(GL_BLEND);
        s.blendEnabledGL = 0;
    }

    int alphaTest = desc.alphaTest;
    // With this capability a greater-than test against a tiny reference is dropped: 0.005 turns
    // the test off, 0.5 keeps it.
    if (caps.alphaTestOffForTinyGreater && alphaTest == kFuncGreater && alphaRef <= 0.01f)
        alphaTest = kFuncDisabled;
    if (caps.hasQcomAlphaTest && (alphaTest != s.alphaFunc || alphaRef != s.alphaRef))
    {
        const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
        if (alphaTest == kFuncDisabled)
            gl.glDisable(GL_ALPHA_TEST_QCOM);
        else if (ext.glAlphaFuncQCOM != nullptr)
        {
            ext.glAlphaFuncQCOM(GlesCompareFunction(alphaTest), alphaRef);
            gl.glEnable(GL_ALPHA_TEST_QCOM);
        }
    }
    s.alphaFunc = static_cast<uint8_t>(alphaTest);
    s.alphaRef = alphaRef;
}

// Needs a non-null state, and the previous object must still be alive because its source is read
// here. Without a previous object both old values are -1, so the settings count as changed.
void GfxDeviceGLES20::ChangeDepthState(const DeviceDepthState* state)
{
    const DeviceDepthState* previous = m_State.currentDepthState;
    m_State.currentDepthState = state;
    const GLDispatchTable& gl = GetGL();
    const int oldFunc = previous != nullptr ? previous->source.depthFunc : -1;
    const int oldWrite = previous != nullptr ? previous->source.depthWrite : -1;
    if (state->source.depthFunc != oldFunc)
    {
        if (state->source.depthFunc == kFuncDisabled)
            gl.glDisable(GL_DEPTH_TEST);
        else
        {
            // Switching from one comparison to another sends just glDepthFunc; the enable is
            // needed only when the test was off or its state unknown.
            if (oldFunc == kFuncDisabled || previous == nullptr)
                gl.glEnable(GL_DEPTH_TEST);
            gl.glDepthFunc(state->glFunc);
        }
    }
    if (state->source.depthWrite != oldWrite)
        gl.glDepthMask(state->source.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

// Objects are compared by pointer, so an equal description in another object is sent again in
// full. A null state leaves the stored reference alone.
void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    DeviceStateGLES20& s = m_State;
    if (state == s.currentStencilState && stencilRef == s.currentStencilRef)
        return;
    s.currentStencilState = state;
    if (state == nullptr)
        return;
    const GLDispatchTable& gl = GetGL();
    const GfxStencilState& desc = state->source;
    if (desc.stencilEnable != 0)
        gl.glEnable(GL_STENCIL_TEST);
    else
        gl.glDisable(GL_STENCIL_TEST);
    // Without two-sided support the front settings serve both faces. Reference, read mask and
    // write mask are shared by the faces in either case.
    if (m_Caps.hasTwoSidedStencil)
    {
        gl.glStencilFuncSeparate(GL_FRONT, state->funcFront, stencilRef, desc.readMask);
        gl.glStencilOpSeparate(GL_FRONT, state->failFront, state->zFailFront, state->passFront);
        gl.glStencilFuncSeparate(GL_BACK, state->funcBack, stencilRef, desc.readMask);
        gl.glStencilOpSeparate(GL_BACK, state->failBack, state->zFailBack, state->passBack);
    }
    else
    {
        gl.glStencilFunc(state->funcFront, stencilRef, desc.readMask);
        gl.glStencilOp(state->failFront, state->zFailFront, state->passFront);
    }
    gl.glStencilMask(desc.writeMask);
    s.currentStencilRef = stencilRef;
}

void GfxDeviceGLES20::ChangeRasterState(const DeviceRasterState* state)
{
    DeviceStateGLES20& s = m_State;
    s.currentRasterState = state;
    if (state == nullptr)
        return;
    const GLDispatchTable& gl = GetGL();
    const GfxRasterState& desc = state->source;
    if (desc.cullMode != s.cullModeGL)
    {
        if (desc.cullMode == kCullBack)
        {
            gl.glCullFace(GL_BACK);
            gl.glEnable(GL_CULL_FACE);
        }
        else if (desc.cullMode == kCullFront)
        {
            gl.glCullFace(GL_FRONT);
            gl.glEnable(GL_CULL_FACE);
        }
        else
            gl.glDisable(GL_CULL_FACE);
        s.cullModeGL = desc.cullMode;
    }
    const float factor = desc.slopeScaledDepthBias;
    const float units = static_cast<float>(desc.depthBias);
    if (factor != s.polygonOffsetGL[0] || units != s.polygonOffsetGL[1])
    {
        gl.glPolygonOffset(factor, units);
        // Only a zero pair turns the offset off; factor 0 with units 1 still enables it.
        if (factor == 0.0f && units == 0.0f)
            gl.glDisable(GL_POLYGON_OFFSET_FILL);
        else
            gl.glEnable(GL_POLYGON_OFFSET_FILL);
        s.polygonOffsetGL[0] = factor;
        s.polygonOffsetGL[1] = units;
    }
}
