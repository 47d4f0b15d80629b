/*
 * Builds a sprite atlas on a new game object, laying the requested sprites out in one row from the
 * texture's left edge. The texture and material are held through GC handles that last as long as
 * the helper, so keep the helper alive while a test uses its atlases.
 */
#pragma once
// An atlas made in code for the value-control tests: sprites on one shared texture and material, kept alive by
// handles the owner frees.

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>
#include <vector>

class ValueControlAtlas
{
  public:
    struct SpriteSpec
    {
        const char* name;
        int width;
        int height;
        int slice; // all four slice borders
    };

    ~ValueControlAtlas()
    {
        // One handle was taken for each Keep call, and each is given back here.
        for (scripthost::GCHandle h : m_Handles)
            scripthost::Heap::FreeHandle(h);
    }

    Toolkit::UISpriteAtlas* Make(const char* objectName, const std::vector<SpriteSpec>& sprites)
    {
        namespace api = ZorvaEngine;
        api::Texture2D* texture = api::Texture2D::Create(128, 128);
        Keep(texture);
        api::Material* material =
            api::Material::Create(api::Shader::Find(scripthost::NewStringFromUtf8(Toolkit::DefaultTextureShaderName)));
        material->set_mainTexture(texture);
        Keep(material);
        api::GameObject* owner = api::GameObject::Create(scripthost::NewStringFromUtf8(objectName));
        auto* atlas = owner->AddComponent<Toolkit::UISpriteAtlas>();
        atlas->SetMaterial(material);
        int x = 0;
        for (const SpriteSpec& spec : sprites)
        {
            Toolkit::UISpriteData* s = Toolkit::UISpriteData::Create();
            s->name = scripthost::NewStringFromUtf8(spec.name);
            s->AssignRect(x, 0, spec.width, spec.height);
            s->AssignSlices(spec.slice, spec.slice, spec.slice, spec.slice);
            atlas->AddSprite(s);
            // The next sprite starts where this one ends, all at y 0: widths 20, 30 and 10 give x
            // 0, 20 and 50. The widths should add up to at most 128, the texture's width.
            x += spec.width;
        }
        return atlas;
    }
    void Keep(scripthost::ManagedObject* object) { m_Handles.push_back(scripthost::Heap::NewHandle(object)); }

  private:
    std::vector<scripthost::GCHandle> m_Handles;
};
