#pragma once
// Tree (193): the component a tree prefab carries. Placed in a scene as an ordinary game object and drawn
// by its own MeshRenderer, the tree gets the terrain trees' wind: before its renderer is drawn it samples
// the directional force sources at the renderer's world bounds and hands the force, in the tree's own axes,
// with the turbulence as "_Wind" in the renderer's custom properties. It holds no data of its own.

#include "Runtime/Core/Scene/Component.h"

class Tree : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(Tree, Component, 193, false)

  public:
    explicit Tree(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    static void RegisterClass();
    static void InitializeClass();
    // The notification the component wants: OnWillRenderObject.
    uint32_t GetSupportedMessages() override { return 0x10; }
    void OnWillRenderObject();
};
