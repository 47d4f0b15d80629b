/*
 * Instantiates the class's transfer code and forwards class initialisation and clean-up to the
 * render manager's make and dispose calls.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/Shader.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(GraphicsSettings)

void GraphicsSettings::InitializeClass()
{
    MakeRenderManager();
}

void GraphicsSettings::CleanupClass()
{
    DisposeRenderManager();
}
