#pragma once
// The touch table's view geometry over the shell's views: the views are the shell's views, the main
// view is the main display's view, sizes are the views' bounds in points. The shell's views all start at
// their window's origin, so a point converts between them unchanged.

#include "Runtime/Input/TouchInput.h"

class ShellTouchViewGeometry final : public TouchViewGeometry
{
  public:
    const shell::View* GetMainView() const override;
    void GetViewSize(const shell::View* view, float& outWidth, float& outHeight) const override;
    void ConvertPoint(const shell::View* from, const shell::View* to, float& x, float& y) const override;
};

// Installs the geometry in the touch table (the display manager does it when it is made).
void InstallShellTouchViewGeometry();
