// The test program's own script classes.

#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include "Game/UI/Toolkit/Layout/UIHoverTip.h"
#include "Tests/Game/UI/Toolkit/Support/InputTestScripts.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlTestScripts.h"

// Gives tests script classes with observable effects: a widget that emits one quad at its corner
// points and counts these passes in fills, and a source that shows or hides the hover tip. The
// last function registers the classes with the script module.
void TestQuadWidget::EmitGeometry(Toolkit::GrowableList<ZorvaEngine::Vector3>* positions,
                                  Toolkit::GrowableList<ZorvaEngine::Vector2>* texCoords,
                                  Toolkit::GrowableList<ZorvaEngine::Color32>* colors)
{
    ++fills;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* corners = LocalCornerPoints();
    ZorvaEngine::Color c = widgetColor;
    // Only the local copy gets the effective alpha, so widgetColor stays as the test set it.
    c.a = EffectiveAlpha();
    for (int i = 0; i < 4; ++i)
    {
        positions->Append((*corners)[i]);
        texCoords->Append(ZorvaEngine::Vector2(0.5f, 0.5f));
        colors->Append(ZorvaEngine::Color32(c));
    }
}

void TestQuadWidget::DeclareScriptMembers(scripthost::ClassBuilder<TestQuadWidget>& c)
{
    c.Field<&TestQuadWidget::material>("material").Field<&TestQuadWidget::fills>("fills");
}

void TipSource::OnTooltipChanged(bool shown)
{
    // Hiding is asked for by passing null, so tipText is used only while the tip is shown.
    Toolkit::UIHoverTip::ShowText(shown ? tipText : nullptr);
}

void DeclareToolkitTestScripts(scripthost::ModuleBuilder& m)
{
    m.Class<ListProbe>();
    m.Class<TestQuadWidget>();
    m.Class<MessageProbe>();
    m.Class<TipSource>();
    m.Class<ChangeMessageProbe>();
    DeclareInputTestScripts(m);
}
