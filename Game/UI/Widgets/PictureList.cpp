/*
 * Looks up scene-configured textures by number, answering a bad index or a missing list with null.
 */
#include "Game/UI/Widgets/PictureList.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

ZorvaEngine::Texture2D* PictureList::Get(int32_t index) const
{
    if (pictures == nullptr || index < 0 || index >= pictures->GetLength())
        return nullptr;
    // An empty slot also gives null, so a null result does not prove the index wrong.
    return (*pictures)[index];
}

void PictureList::DeclareScriptMembers(scripthost::ClassBuilder<PictureList>& c)
{
    c.Field<&PictureList::pictures>("pictures").Method<&PictureList::Get>("Get");
}

void DeclarePictureListScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PictureList>();
}
