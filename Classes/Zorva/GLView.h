#pragma once
// GLView: a shell view backed by a GL layer. The layer's bounds are the view's size in points (pixels
// divided by the content scale) and its content scale the view's, kept in step whenever the view is laid
// out. Views of external screens are GLViews; the main view is the ZorvaView subclass.

#include "Classes/Zorva/GLES/GLLayer.h"
#include "Platform/Shell/ShellWindow.h"

class GLView : public shell::View
{
  public:
    GLView(int widthPixels, int heightPixels, float contentScale = 1.0f);

    // The layer with bounds and scale taken from the view now.
    GLLayer& GetLayer();
    // Bounds in points.
    float GetBoundsWidth() const;
    float GetBoundsHeight() const;
    // Sets the view's size from points at its content scale.
    void SetBoundsSize(float width, float height);

  private:
    GLLayer m_Layer;
};
