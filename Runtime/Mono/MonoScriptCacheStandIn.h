#pragma once
// Stand-ins until the script component exists: the two operations the reload steps call on script
// components: the execution order of a component's script asset (0 without one) and the release of a
// component's script instance.

class Object;

int GetScriptExecutionOrderStandIn(Object* scriptComponent);
void ReleaseScriptComponentInstanceStandIn(Object* scriptComponent);
