/*
 * Runs image effects in two stages, opaque and final, handing each effect's output to the next as
 * its source. Prepare borrows two intermediates, an opaque-only Run may follow, and the Run of the
 * final stage gives both back. Within a stage, source and working texture swap roles after each
 * effect. A file-wide effect context tells GetTargetSurfaces the current source and stage
 * destination, and a guard restores it when a run ends. Textures are borrowed and returned through
 * function pointers that default to the temporary pool.
 */
#include "Runtime/Camera/EffectChain.h"

#include "Runtime/Camera/ImageEffects.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"

#include <algorithm>

namespace
{
EffectContext g_EffectContext;
bool g_ReportedNoImageFilters = false;

RenderTexture* BorrowFromPool(bool depth, bool hdr, int colorSpace, int samples)
{
    const int readWrite = (!hdr && colorSpace == 1) ? kTempRTReadWriteSRGB : kTempRTReadWriteLinear;
    return GetTemporary(-1, -1, depth ? 2 : 0, hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0, readWrite, samples);
}

bool RenderTexturesSupported()
{
    // The device test comes first so that the capabilities are read only once a device exists.
    return IsGfxDeviceCreated() && RenderTexture::IsEnabled() && GetGraphicsCaps().hasRenderToTexture;
}

// Restores the effect context however the run ends.
class EffectContextGuard
{
  public:
    EffectContextGuard() : m_Saved(g_EffectContext) {}
    ~EffectContextGuard() { g_EffectContext = m_Saved; }
    EffectContextGuard(const EffectContextGuard&) = delete;
    EffectContextGuard& operator=(const EffectContextGuard&) = delete;

  private:
    EffectContext m_Saved;
};
} // namespace

const EffectContext& GetEffectContext()
{
    return g_EffectContext;
}

// Gives -1 for null, for an object that is not a component and for a component without a game
// object; AddEffect sorts such entries to the front.
int GetComponentPosition(Object* object)
{
    Component* component = dynamic_cast<Component*>(object);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

void GetTargetSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return;
    }
    if (!texture->IsCreated())
        texture->Create();
    color = texture->GetColorSurface();
    depth = texture->GetDepthSurface();
    const EffectContext& context = g_EffectContext;
    // While an effect runs, the stage destination is paired with the source's depth surface, so
    // the last effect can still use the depth of the image it reads. If the sizes differ, the
    // destination keeps its own depth.
    if (context.insideEffect && texture == context.stageDestination && context.source != nullptr &&
        context.source->GetWidth() == texture->GetWidth() && context.source->GetHeight() == texture->GetHeight())
        depth = context.source->GetDepthSurface();
}

EffectChain::EffectChain()
{
    m_Textures.borrow = &BorrowFromPool;
    m_Textures.giveBack = &ReleaseTemporary;
}

RenderTexture* EffectChain::Borrow(bool depth, bool hdr, int colorSpace, int samples)
{
    RenderTexture* texture =
        m_Textures.borrow != nullptr ? m_Textures.borrow(depth, hdr, colorSpace, samples) : nullptr;
    if (texture != nullptr)
        texture->CorrectVerticalTexelSize(false);
    return texture;
}

void EffectChain::GiveBack(RenderTexture* texture)
{
    if (texture != nullptr && m_Textures.giveBack != nullptr)
        m_Textures.giveBack(texture);
}

void EffectChain::SetScreenViewport(int x, int y, int width, int height)
{
    m_HasScreenViewport = true;
    m_ScreenViewport[0] = x;
    m_ScreenViewport[1] = y;
    m_ScreenViewport[2] = width;
    m_ScreenViewport[3] = height;
}

void EffectChain::AddEffect(const EffectEntry& entry)
{
    dynamic_array<EffectEntry>& list = entry.opaqueStage != 0 ? m_OpaqueEffects : m_FinalEffects;
    const int position = GetComponentPosition(entry.target);
    size_t at = 0;
    // Searches from the back for the last entry that is not after the new one, so equal positions
    // keep the order in which they were added. With positions 1, 3, 5 and a new 3, the search
    // stops at the old 3 and the new entry goes to index 2; with no match it goes to the front.
    for (size_t i = list.size(); i > 0; --i)
        if (GetComponentPosition(list[i - 1].target) <= position)
        {
            at = i;
            break;
        }
    list.push_back(entry);
    std::rotate(list.begin() + at, list.end() - 1, list.end());
}

void EffectChain::RemoveEffect(Object* target, EffectCallback callback)
{
    for (dynamic_array<EffectEntry>* list : {&m_OpaqueEffects, &m_FinalEffects})
    {
        size_t kept = 0;
        // Compacts in place, keeping the order. Duplicates of the pair all go, while the same
        // target with another callback stays.
        for (size_t i = 0; i < list->size(); ++i)
            if (!((*list)[i].target == target && (*list)[i].callback == callback))
                (*list)[kept++] = (*list)[i];
        list->resize(kept);
    }
}

RenderTexture* EffectChain::GetFinalStageSource(bool intermediate, int grab) const
{
    // With effects in both stages and no forced intermediate, grab 0 selects the second texture,
    // where the opaque-only Run put its result. Grab 1 selects the first, because that Run then
    // wrote straight to its destination.
    if (!m_OpaqueEffects.empty() && (!m_FinalEffects.empty() || intermediate) && (intermediate || grab != 1))
        return m_SecondIntermediate;
    return m_FirstIntermediate;
}

void EffectChain::Prepare(bool intermediate, bool hdr, int samples)
{
    if (IsEmpty() && !intermediate)
        return;
    if (!RenderTexturesSupported())
    {
        if (!g_ReportedNoImageFilters)
        {
            g_ReportedNoImageFilters = true;
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        }
        return;
    }
    const int colorSpace = GetActiveColorSpace() == 1 ? 1 : 0;
    // Overwrites both pointers without giving anything back, so a final-stage Run has to come
    // between two calls.
    m_FirstIntermediate = Borrow(true, hdr, colorSpace, samples);
    bool secondHDR = hdr;
    // The second texture receives the opaque stage's result, so one converting effect in that
    // stage is enough to make it low range.
    for (const EffectEntry& entry : m_OpaqueEffects)
        if (entry.convertsToLDR != 0)
            secondHDR = false;
    m_SecondIntermediate = Borrow(false, secondHDR, colorSpace, samples);
}

void EffectChain::Run(RenderTexture* destination, bool intermediate, bool opaqueOnly, int grab, bool hdr)
{
    if (!RenderTexturesSupported())
        return;
    GfxDevice& device = GetGfxDevice();
    m_FinalTarget = device.GetActiveRenderTexture();

    RenderTexture* source = nullptr;
    RenderTexture* stageDestination = destination;
    if (opaqueOnly)
    {
        source = m_FirstIntermediate;
        // The opaque result stays in the chain when an intermediate is required, or when final
        // effects follow and grab is 0; otherwise it goes straight to the destination.
        if (!((m_FinalEffects.empty() || grab != 0) && !intermediate))
            stageDestination = m_SecondIntermediate;
    }
    else
        source = GetFinalStageSource(intermediate, grab);

    EffectContextGuard restoreContext;
    g_EffectContext.insideEffect = false;
    g_EffectContext.source = source;
    g_EffectContext.stageDestination = stageDestination;
    g_EffectContext.hasScreenViewport = m_HasScreenViewport;
    std::copy(m_ScreenViewport, m_ScreenViewport + 4, g_EffectContext.screenViewport);

    const int colorSpace = GetActiveColorSpace() == 1 ? 1 : 0;
    const dynamic_array<EffectEntry>& list = opaqueOnly ? m_OpaqueEffects : m_FinalEffects;
    RenderTexture* working = nullptr;
    // Gives back whatever working texture the run still holds, also when a callback throws.
    auto giveBackWorking = [&]()
    {
        for (RenderTexture* texture : {working, source})
            if (texture != nullptr && texture != m_FirstIntermediate && texture != m_SecondIntermediate &&
                texture != stageDestination && texture != destination)
                GiveBack(texture);
        working = nullptr;
    };
    try
    {
        bool stillHDR = hdr;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const EffectEntry& entry = list[i];
            RenderTexture* target = nullptr;
            if (i + 1 == list.size())
                target = stageDestination;
            else
            {
                // From the first converting effect on, later working textures must be low range
                // too, so an HDR one is swapped for a fresh texture. If it was an intermediate,
                // the member takes over the replacement, so that the old texture is not returned
                // twice. A converting last effect skips this, as it writes the stage destination.
                if (entry.convertsToLDR != 0 && stillHDR)
                {
                    RenderTexture* fresh = Borrow(false, false, colorSpace, 1);
                    if (working == m_FirstIntermediate)
                        m_FirstIntermediate = fresh;
                    else if (working == m_SecondIntermediate)
                        m_SecondIntermediate = fresh;
                    GiveBack(working);
                    working = fresh;
                    stillHDR = false;
                }
                // Only the first pass, or the one after a conversion, finds no working texture.
                // With three plain effects, first intermediate F, borrowed W and destination D,
                // the passes are F to W, W to F, F to D.
                if (working == nullptr)
                    working = Borrow(false, stillHDR, colorSpace, 1);
                target = working;
            }

            g_EffectContext.insideEffect = true;
            RenderSurfaceHandle color = nullptr;
            RenderSurfaceHandle depth = nullptr;
            GetTargetSurfaces(target, color, depth);
            if (target != nullptr && color != device.GetBackBufferColorSurface())
            {
                // The old colour is dropped because the effect is about to write the target. Depth
                // is kept when it belongs to the source or the back buffer, since it is still
                // needed there.
                const bool sharedDepth = (source != nullptr && depth == source->GetDepthSurface()) ||
                                         depth == device.GetBackBufferDepthSurface();
                RenderTexture::DiscardContents(target, true, !sharedDepth);
            }
            if (entry.callback != nullptr)
                entry.callback(entry.target, source, target);
            g_EffectContext.insideEffect = false;

            // After the conversion the HDR source must not become the next working texture, so it
            // goes back now. Clearing the matching member keeps the end of the final stage from
            // returning it again.
            if (hdr && entry.convertsToLDR != 0 && !stillHDR && source != nullptr)
            {
                if (source == m_FirstIntermediate)
                    m_FirstIntermediate = nullptr;
                else if (source == m_SecondIntermediate)
                    m_SecondIntermediate = nullptr;
                GiveBack(source);
                source = nullptr;
            }
            if (source != nullptr)
                source->CorrectVerticalTexelSize(false);
            // The last effect writes the stage destination: a working texture it did not use goes back.
            if (working != nullptr && working != target && working != m_FirstIntermediate &&
                working != m_SecondIntermediate && working != stageDestination && working != destination)
                GiveBack(working);
            RenderTexture* previous = source;
            source = target;
            working = previous;
            g_EffectContext.source = source;
        }
    }
    catch (...)
    {
        giveBackWorking();
        // After a failed opaque stage the intermediates stay borrowed, since the final stage still
        // reads and returns them.
        if (!opaqueOnly)
        {
            GiveBack(m_FirstIntermediate);
            GiveBack(m_SecondIntermediate);
            m_FirstIntermediate = m_SecondIntermediate = nullptr;
        }
        throw;
    }

    // Without final effects the loop never ran, so the camera's image is still in the source and
    // has to be copied to the destination.
    if (!opaqueOnly && intermediate && m_FinalEffects.empty() && source != nullptr)
    {
        BlitCopy(source, destination);
        m_FinalTarget = destination;
    }
    else if (!list.empty())
        m_FinalTarget = stageDestination;

    // With an even number of plain effects the borrowed texture is the last source and is still
    // held here: F to W, then W to D leaves W. With three, the loop has already returned it.
    if (working != nullptr && working != m_FirstIntermediate && working != m_SecondIntermediate &&
        working != stageDestination && working != destination)
        GiveBack(working);
    if (!opaqueOnly)
    {
        // The second intermediate returns to the pool just below, so it must not stay recorded as
        // the final target.
        if (m_FinalTarget == m_SecondIntermediate)
            m_FinalTarget = nullptr;
        GiveBack(m_FirstIntermediate);
        GiveBack(m_SecondIntermediate);
        m_FirstIntermediate = m_SecondIntermediate = nullptr;
    }
}
