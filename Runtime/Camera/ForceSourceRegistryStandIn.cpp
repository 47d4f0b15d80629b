/*
 * Links force sources into one process-wide circular list without allocating, so adding and
 * removing only rewires neighbouring pointers.
 */
#include "Runtime/Camera/ForceSourceRegistryStandIn.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kForceSourceRegistryStandInSeam("ForceSourceRegistryStandIn", "Camera");
const SeamDeclaration kForceSourceStandInSeam("ForceSourceStandIn", "Camera");
} // namespace

void ForceSourceRegistryStandIn::PushBack(ForceSourceStandIn& source)
{
    // Without this, a source's old neighbours would still point at it after the move.
    source.Unlink();
    source.prev = m_Head.prev;
    source.next = &m_Head;
    m_Head.prev->next = &source;
    m_Head.prev = &source;
}

void ForceSourceRegistryStandIn::Clear()
{
    while (!IsEmpty())
        m_Head.next->Unlink();
}

ForceSourceRegistryStandIn& GetDirectionalForceSources()
{
    static ForceSourceRegistryStandIn registry;
    return registry;
}
