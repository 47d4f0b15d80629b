/*
 * Starts a single position tween on the object's own transform.
 */
#include "Game/Flow/TweenIn.h"

#include "Game/Tween/GoTweenProperties.h"
#include "Game/Tween/TweenRunner.h"

void TweenIn::Start()
{
    TweenConfig* config = TweenConfig::Create();
    // Roots the config while the property is allocated, so that a collection at that point cannot
    // free it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&config));
    config->AddTweenProperty(GoPositionProperty::Create(offset, true));
    TweenRunner::StartFromTween(get_transform(), duration, config);
}

void TweenIn::DeclareScriptMembers(scripthost::ClassBuilder<TweenIn>& c)
{
    c.Field<&TweenIn::offset>("offset").Field<&TweenIn::duration>("duration").Method<&TweenIn::Start>("Start");
}
