#pragma once
// GLLayer: the GL-backed layer of a view, the drawable whose storage becomes the system framebuffer's colour
// renderbuffer. Its size is the view's bounds in points times its content scale. Presenting hands the
// renderbuffer to the layer's presenter: the windowed back end shows it in its window, the headless one only
// counts it (nothing is on screen), a test may read it back.

#include <cstdint>

class GLESContext;
class GLLayer;

// What the layer asks of the drawable when its storage is made.
struct GLDrawableProperties
{
    bool retainedBacking = false; // keep the contents after presenting (the shell never asks for it)
    bool rgba8 = true;            // RGBA8 colour, else RGB565
};

class GLLayerPresenter
{
  public:
    virtual ~GLLayerPresenter() = default;
    // Called with the layer's context current and the renderbuffer bound; false when nothing was shown.
    virtual bool PresentRenderbuffer(GLLayer& layer, GLESContext& context, uint32_t renderbuffer) = 0;
    // Gives the renderbuffer bound to GL_RENDERBUFFER colour storage of the layer's drawable that this
    // presenter can show without a copy of its own; false leaves the storage to the layer.
    virtual bool AllocateStorage(GLLayer& layer, GLESContext& context)
    {
        (void)layer;
        (void)context;
        return false;
    }
    // The bound renderbuffer's storage was taken away (zero size): storage this presenter gave it goes.
    virtual void ReleaseStorage(GLLayer& layer, GLESContext& context)
    {
        (void)layer;
        (void)context;
    }
    // Whether the layer's frames may be drawn straight into the window's own framebuffer (name 0) instead of
    // the layer's renderbuffer: the window then shows what the present would have copied there, pixel for
    // pixel. Asked with the layer's context current; false (the default) keeps them in the renderbuffer.
    virtual bool CanDrawIntoWindow(const GLLayer& layer, GLESContext& context)
    {
        (void)layer;
        (void)context;
        return false;
    }
};

class GLLayer
{
  public:
    GLLayer() = default;
    GLLayer(const GLLayer&) = delete;
    GLLayer& operator=(const GLLayer&) = delete;

    // Bounds in points (usually the view's frame size) and the content scale (pixels per point, 1 to 3).
    void SetBounds(float width, float height)
    {
        m_BoundsWidth = width;
        m_BoundsHeight = height;
    }
    float GetBoundsWidth() const { return m_BoundsWidth; }
    float GetBoundsHeight() const { return m_BoundsHeight; }
    void SetContentsScale(float scale) { m_ContentsScale = scale; }
    float GetContentsScale() const { return m_ContentsScale; }

    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    bool IsOpaque() const { return m_Opaque; }
    void SetDrawableProperties(const GLDrawableProperties& properties) { m_Properties = properties; }
    const GLDrawableProperties& GetDrawableProperties() const { return m_Properties; }

    // The drawable in pixels: each side of the bounds times the content scale, truncated.
    uint32_t GetDrawableWidth() const;
    uint32_t GetDrawableHeight() const;

    // Gives the renderbuffer bound to GL_RENDERBUFFER colour storage of the drawable's size and format
    // (what the platform's "storage from drawable" does: the presenter's storage when it offers it, else a
    // renderbuffer's own); false for an empty drawable.
    bool AllocateStorage(GLESContext& context);
    // Takes the storage away from the bound renderbuffer again (zero size).
    void ReleaseStorage(GLESContext& context);

    // Shows the renderbuffer through the presenter; false without one.
    bool Present(GLESContext& context, uint32_t renderbuffer);
    // Whether the presenter lets the layer's frames be drawn into the window's framebuffer (false without one).
    bool CanDrawIntoWindow(GLESContext& context) const;
    // Whether the frames are drawn into the window's framebuffer now (the surface's engine buffers say so when
    // they are made): presenting then only presents, the window already shows the frame.
    void SetDrawnIntoWindow(bool drawn) { m_DrawnIntoWindow = drawn; }
    bool IsDrawnIntoWindow() const { return m_DrawnIntoWindow; }
    void SetPresenter(GLLayerPresenter* presenter) { m_Presenter = presenter; }
    GLLayerPresenter* GetPresenter() const { return m_Presenter; }
    // Presents so far, shown or not.
    uint32_t GetPresentCount() const { return m_PresentCount; }

  private:
    float m_BoundsWidth = 0.0f;
    float m_BoundsHeight = 0.0f;
    float m_ContentsScale = 1.0f;
    bool m_Opaque = false;
    GLDrawableProperties m_Properties;
    GLLayerPresenter* m_Presenter = nullptr;
    uint32_t m_PresentCount = 0;
    bool m_DrawnIntoWindow = false;
};
