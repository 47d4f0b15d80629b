#pragma once
// Shader assets in a test: a fresh object module with the text-asset, shader, material, texture and manager
// classes, a script mapper in manager slot 4, shaders made from text (mapped under the name at the head of their
// source), and the error shader. Start in SetUp, Stop in TearDown (every object destroyed, the shared error form
// freed).

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/LiveObjects.h"

#include <string>

class ShaderAssetScene
{
  public:
    // addMore registers further classes of the test (run before the registrations are run).
    void Start(void (*addMore)() = nullptr)
    {
        InitializeObjectModule();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(CGProgram::kClassID, &CGProgram::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(ScriptMapper::kClassID, &ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
        if (addMore != nullptr)
            addMore();
        RunClassRegistrations();
        mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kScriptMapperSlot, mapper);
    }
    void Stop()
    {
        Shader::ReleaseErrorShader();
        DestroyLiveObjects();
        CleanupObjectModule();
        mapper = nullptr;
    }

    // A shader holding the text (parsed as when set by script), mapped under its name unless told not to.
    Shader* MakeShader(const std::string& text, bool map = true)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(core::string(text.c_str(), text.size()));
        if (map)
            mapper->GetShaders().Add(PPtr<Shader>(shader), shader->GetNameText());
        return shader;
    }
    // A shader of that text made the error shader, with its runtime form the shared one.
    Shader* MakeErrorShader(const std::string& text)
    {
        Shader* shader = MakeShader(text, false);
        Shader::KeepErrorShader(shader);
        return shader;
    }

    ScriptMapper* mapper = nullptr;
};
