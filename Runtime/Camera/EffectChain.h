#pragma once
// EffectChain: a camera's image effects (behaviours with OnRenderImage), in two ordered lists: those that run
// after the opaque geometry and those that run at the end of the camera's render. The chain borrows the
// intermediate render textures the camera draws into and runs the effects one after another, each reading
// the previous result, the last one writing into the camera's real target. The process-wide effect context
// (inside-effect flag, current source, stage destination) is restored on every exit of a run, and every
// working texture goes back to the pool on every path, also when an effect's callback throws.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <cstdint>

class Object;
class RenderTexture;

// The OnRenderImage invoker: (target behaviour, source texture, destination texture).
using EffectCallback = void (*)(Object* target, RenderTexture* source, RenderTexture* destination);

struct EffectEntry
{
    Object* target = nullptr;
    EffectCallback callback = nullptr;
    uint8_t convertsToLDR = 0;
    uint8_t opaqueStage = 0;
};

// Where the chain takes its screen-sized textures from and gives them back to (the temporary pool by
// default).
struct EffectTextureSource
{
    RenderTexture* (*borrow)(bool depth, bool hdr, int colorSpace, int samples) = nullptr;
    void (*giveBack)(RenderTexture* texture) = nullptr;
};

struct EffectContext
{
    bool insideEffect = false;
    RenderTexture* source = nullptr;
    RenderTexture* stageDestination = nullptr;
    // The camera's viewport in screen pixels (unmirrored), which a blit into the screen fills during the run;
    // without one such a blit fills the screen's window.
    bool hasScreenViewport = false;
    int screenViewport[4] = {0, 0, 0, 0};
};

// The process-wide effect context the target-surface lookup reads.
const EffectContext& GetEffectContext();

// The colour and depth surfaces to bind for the texture (null: the back buffer's); inside an effect the
// stage destination shares the source's depth when their sizes match.
void GetTargetSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth);

class EffectChain
{
  public:
    EffectChain();

    void AddEffect(const EffectEntry& entry);
    void RemoveEffect(Object* target, EffectCallback callback);
    bool IsEmpty() const { return m_OpaqueEffects.empty() && m_FinalEffects.empty(); }
    const dynamic_array<EffectEntry>& GetOpaqueEffects() const { return m_OpaqueEffects; }
    const dynamic_array<EffectEntry>& GetFinalEffects() const { return m_FinalEffects; }

    RenderTexture* GetFirstIntermediate() const { return m_FirstIntermediate; }
    RenderTexture* GetSecondIntermediate() const { return m_SecondIntermediate; }
    RenderTexture* GetFinalTarget() const { return m_FinalTarget; }
    RenderTexture* GetFinalStageSource(bool intermediate, int grab) const;

    void Prepare(bool intermediate, bool hdr, int samples);
    void Run(RenderTexture* destination, bool intermediate, bool opaqueOnly, int grab, bool hdr);

    void SetTextureSource(const EffectTextureSource& source) { m_Textures = source; }
    // The viewport (x, y, width, height in screen pixels, bottom-left origin) of the camera the chain
    // belongs to: where the runs' blits into the screen go.
    void SetScreenViewport(int x, int y, int width, int height);

  private:
    RenderTexture* Borrow(bool depth, bool hdr, int colorSpace, int samples);
    void GiveBack(RenderTexture* texture);

    dynamic_array<EffectEntry> m_OpaqueEffects{kMemDynamicArray};
    dynamic_array<EffectEntry> m_FinalEffects{kMemDynamicArray};
    RenderTexture* m_FirstIntermediate = nullptr;
    RenderTexture* m_SecondIntermediate = nullptr;
    RenderTexture* m_FinalTarget = nullptr;
    EffectTextureSource m_Textures;
    bool m_HasScreenViewport = false;
    int m_ScreenViewport[4] = {0, 0, 0, 0};
};

// The position of the object among its game object's components, -1 when it is no attached component.
int GetComponentPosition(Object* object);
