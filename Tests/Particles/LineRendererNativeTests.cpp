// The natives of the line and trail renderers: bound under their names, script colours clamped to 0..1 and
// truncated to bytes, widths, vertex count and positions forwarded, the trail's time and start width read and
// written directly.

#include "Runtime/ScriptInterface/LineRendererBindings.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Tests/Particles/OlderParticleTestSupport.h"

namespace
{
// Calls the script-side native functions of the two renderers directly, with a wrapper object as
// their first argument, and then looks at the native component behind that wrapper. The fixture
// adds nothing to its base, which supplies the game objects, components and wrappers. Values go in
// through a native and are mostly read back from the component's own parameters, so a forwarding
// mistake shows up.
class LineRendererNativeTest : public OlderParticleTest
{
};

TEST_F(LineRendererNativeTest, LineNativesClampColoursAndForwardWidthsCountsAndPositions)
{
    struct Entry
    {
        const char* name;
        void* function;
    };
    // Comparing addresses shows that each name is bound to its own function, not merely that
    // something is bound.
    for (const Entry& e : {Entry{"ZorvaEngine.LineRenderer::INTERNAL_CALL_SetColors",
                                 reinterpret_cast<void*>(&ZorvaEngine::LineRenderer_CUSTOM_INTERNAL_CALL_SetColors)},
                           Entry{"ZorvaEngine.LineRenderer::INTERNAL_CALL_SetPosition",
                                 reinterpret_cast<void*>(&ZorvaEngine::LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition)},
                           Entry{"ZorvaEngine.TrailRenderer::set_startWidth",
                                 reinterpret_cast<void*>(&ZorvaEngine::TrailRenderer_Set_Custom_PropStartWidth)}})
        EXPECT_EQ(e.function, reinterpret_cast<void*>(scripthost::LookupInternalCall(e.name))) << e.name;

    GameObject& object = MakeObject("line");
    LineRenderer& line = Add<LineRenderer>(object);
    ScriptingObjectPtr self = Wrapper(line);
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::LineRenderer>(), GetScriptingObjectClass(self));
    // Scaling by 255 truncates: 0.5 gives 127.5 and so 127, 0.999 gives 254.745 and so 254, 0.25
    // gives 63.75 and so 63. Rounding would fail all three.
    const ZorvaEngine::Color start{2.0f, -1.0f, 0.5f, 1.0f};
    const ZorvaEngine::Color end{0.999f, 0.0f, 1.0f, 0.25f};
    ZorvaEngine::LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(self, &start, &end);
    EXPECT_EQ(ColorRGBA32(255, 0, 127, 255), line.GetParameters().startColor);
    EXPECT_EQ(ColorRGBA32(254, 0, 255, 63), line.GetParameters().endColor);
    ZorvaEngine::LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(self, 0.5f, 2.0f);
    EXPECT_EQ(0.5f, line.GetParameters().startWidth);
    EXPECT_EQ(2.0f, line.GetParameters().endWidth);
    // The count comes first because it makes the positions; index 2 is then the last of three.
    ZorvaEngine::LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(self, 3);
    const ZorvaEngine::Vector3 position{1.0f, 2.0f, 3.0f};
    ZorvaEngine::LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(self, 2, &position);
    ASSERT_EQ(3u, line.GetPositions().size());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), line.GetPositions()[2]);
}

TEST_F(LineRendererNativeTest, TrailNativesReadAndWriteTimeAndStartWidth)
{
    GameObject& object = MakeObject("trail");
    TrailRenderer& trail = Add<TrailRenderer>(object);
    ScriptingObjectPtr self = Wrapper(trail);
    ASSERT_NE(nullptr, self);
    // No configure callback ran, so 5 is the trail's default time.
    EXPECT_EQ(5.0f, ZorvaEngine::TrailRenderer_Get_Custom_PropTime(self));
    ZorvaEngine::TrailRenderer_Set_Custom_PropTime(self, 0.5f);
    EXPECT_EQ(0.5f, trail.m_Time);
    ZorvaEngine::TrailRenderer_Set_Custom_PropStartWidth(self, 3.0f);
    EXPECT_EQ(3.0f, ZorvaEngine::TrailRenderer_Get_Custom_PropStartWidth(self));
    EXPECT_EQ(3.0f, trail.GetParameters().startWidth);
}
} // namespace
