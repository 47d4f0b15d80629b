#pragma once
// The touch table's view geometry over the shell's views: view handles are shell::View addresses, the main
// view is the main display's view, sizes are the views' bounds in points. The shell's views all start at
// their window's origin, so a point converts between them unchanged.

#include "Runtime/Input/TouchInput.h"

class ShellTouchViewGeometry final : public TouchViewGeometry
{
  public:
    const void* GetMainView() const override;
    void GetViewSize(const void* view, float& outWidth, float& outHeight) const override;
    void ConvertPoint(const void* from, const void* to, float& x, float& y) const override;
};

// Installs the geometry in the touch table (the display manager does it when it is made).
void InstallShellTouchViewGeometry();
