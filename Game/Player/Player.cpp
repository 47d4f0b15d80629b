#include "Game/Player/Player.h"

#include "Game/Player/CircleCollider.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

Player* Player::current = nullptr;

ZorvaEngine::Vector3 Player::GetAnchorPosition()
{
    ZorvaEngine::Transform* transform = get_transform();
    return transform != nullptr ? transform->get_position() : ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f);
}

void Player::DeclareScriptMembers(scripthost::ClassBuilder<Player>& c)
{
    // A static reference field: the collector keeps the current player's script object while it is stored.
    c.Field<&Player::current>("current")
        .Field<&Player::identifier>("identifier")
        .Field<&Player::cameraOffset>("cameraOffset")
        .Field<&Player::useFixedCameraOffset>("useFixedCameraOffset")
        .Field<&Player::fixedCameraOffset>("fixedCameraOffset")
        .Method<&Player::SetInput>("SetInput")
        .Method<&Player::GetInput>("GetInput")
        .Method<&Player::GetAnchorPosition>("GetAnchorPosition")
        .Method<&Player::HasAttachmentNamed>("HasAttachmentNamed")
        .Method<&Player::get_current>("get_current")
        .Method<&Player::set_current>("set_current");
}

void DeclarePlayerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<Player>();
    m.Class<CircleCollider>();
}
