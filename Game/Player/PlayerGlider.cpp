/*
 * Passes motor and input of the flying form through to the flight component on the same object, by
 * way of one lookup that also works before the start; without that component, reads answer null or
 * 0 and input is dropped.
 */
#include "Game/Player/PlayerGlider.h"

#include "Game/Player/AnchorSpawner.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

using terraintext::IsLive;

GliderFlight* PlayerGlider::Flight()
{
    // The component found here is not stored; OnStart fills the field, and until then each call
    // searches the object again.
    if (!IsLive(glider))
        return get_gameObject()->GetComponent<GliderFlight>();
    return glider;
}

void PlayerGlider::OnStart()
{
    glider = get_gameObject()->GetComponent<GliderFlight>();
}

CircleCollider* PlayerGlider::GetMotor()
{
    GliderFlight* flight = Flight();
    return flight != nullptr ? flight->GetMotor() : nullptr;
}

void PlayerGlider::SetInput(float value)
{
    if (GliderFlight* flight = Flight())
        flight->SetInput(value);
}

float PlayerGlider::GetInput()
{
    GliderFlight* flight = Flight();
    return flight != nullptr ? flight->GetInput() : 0.0f;
}

scripthost::ManagedString* PlayerGlider::GetFormKey()
{
    return terraintext::Str(PlayerConstants::kGliderFormKey);
}

void PlayerGlider::DeclareScriptMembers(scripthost::ClassBuilder<PlayerGlider>& c)
{
    c.Field<&PlayerGlider::glider>("glider", scripthost::kFieldPrivate);
}

void DeclareGliderScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GliderFlight>();
    m.Class<PlayerGlider>();
    m.Class<AnchorSpawner>();
}
