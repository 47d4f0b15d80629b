/*
 * Unregisters a dying renderer, erasing its scene node only if the scene still exists and the node
 * at the stored handle points back to it.
 */
#include "Runtime/Camera/SceneRendererStandIn.h"

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RendererScene.h"

SceneRendererStandIn::~SceneRendererStandIn()
{
    if (m_LODGroup != nullptr)
        m_LODGroup->ForgetRenderer(*this);
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && m_SceneHandle >= 0 && m_SceneHandle < scene->GetNodeCount() &&
        scene->GetNode(m_SceneHandle).renderer == this)
        scene->EraseRenderer(m_SceneHandle);
}
