#pragma once
// The renamed fields of the animation runtime's stored constants (controller, state and avatar constants),
// registered with the serialization layer when the animation classes initialise, so older data still names
// today's fields.

void RegisterAnimationRenamedFields();
