#include "Runtime/Mono/PhysicsMessageObjects.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kCollision2DFactorySeam("SetCollision2DScriptObjectFactory", "Mono");
Collision2DScriptObjectFactory g_Collision2DFactory = nullptr;
} // namespace

void SetCollision2DScriptObjectFactory(Collision2DScriptObjectFactory factory)
{
    g_Collision2DFactory = factory;
}

Collision2DScriptObjectFactory GetCollision2DScriptObjectFactory()
{
    return g_Collision2DFactory;
}
