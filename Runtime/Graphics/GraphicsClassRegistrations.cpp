/*
 * Hands each graphics object class to the class registration lists as a pair: the class's own
 * kClassID and the address of its static RegisterClass. It is one flat run of calls that keeps no
 * state of its own, takes no input and returns nothing. No RegisterClass is called in this code,
 * so each class is only offered here and registration itself happens later.
 */
#include "Runtime/Graphics/GraphicsClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceArchive.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"

void ProvideGraphicsClassRegistrations()
{
    // The ID and the callback on a line must come from the same class, since nothing here checks
    // that they match. A class left out of this list is not offered by this function. The three
    // trailing null arguments are the same for each class listed.
    ProvideClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Cubemap::kClassID, &Cubemap::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Texture3D::kClassID, &Texture3D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Sprite::kClassID, &Sprite::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(CGProgram::kClassID, &CGProgram::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(ScriptMapper::kClassID, &ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
    // The procedural classes register with the rest; their work queue comes with the first procedural material.
    ProvideClassRegistration(SubstanceArchive::kClassID, &SubstanceArchive::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClass, nullptr, nullptr,
                             nullptr);
    ProvideClassRegistration(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClass, nullptr, nullptr, nullptr);
}
