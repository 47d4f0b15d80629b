/*
 * Draws the editor preview by setting the gizmo colour and handing the nodes to GoPath's static
 * drawing call, which builds a path anew for each draw.
 */
#include "Game/Tween/GoPathPreview.h"

#include "Game/Tween/GoPath.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"

void GoPathPreview::OnDrawGizmos()
{
    if (hidden)
        return;
    // The colour must be set before the lines are drawn.
    ZorvaEngine::Gizmos::set_color(pathColor);
    GoPath::DrawGizmos(nodes, static_cast<float>(segments));
}

void GoPathPreview::DeclareScriptMembers(scripthost::ClassBuilder<GoPathPreview>& c)
{
    c.Field<&GoPathPreview::pathName>("pathName")
        .Field<&GoPathPreview::pathColor>("pathColor")
        .Field<&GoPathPreview::hidden>("hidden")
        .Field<&GoPathPreview::segments>("segments")
        .Method<&GoPathPreview::OnDrawGizmos>("OnDrawGizmos");
}
