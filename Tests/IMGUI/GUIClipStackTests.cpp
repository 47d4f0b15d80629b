/*
 * Drives the clip stack through Begin, Push, Pop and End and checks the pointer, the visible
 * rectangles, the reported errors and what a repaint loads into the device. Begin puts a root clip
 * on the stack, each Push adds a child in its parent's coordinates, and Pop and End undo them in
 * reverse order while rewriting the pointer in the event they are given. Errors are gathered
 * through a log callback into a global list. The repaint tests also install a device and a screen
 * manager, which they take down again before the device goes out of scope.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/IMGUI/Base/NativeEvent.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Filled by the log callback in order of arrival, so a test can compare the whole sequence of
// messages.
std::vector<std::string> g_Errors;

void RecordErrors(const char* message, const char*, LogType type)
{
    // Other log types are skipped, which keeps the exact comparison of messages free of unrelated
    // output.
    if (type == kLogTypeError)
        g_Errors.push_back(message);
}

// Keeps every viewport and projection the clip stack loads.
class ProjectionLog : public GfxDeviceNull
{
  public:
    void SetViewport(const int rect[4]) override
    {
        // The four numbers are copied because the array belongs to the caller; the call is then
        // forwarded so the base device still does its own work.
        viewports.push_back({rect[0], rect[1], rect[2], rect[3]});
        GfxDeviceNull::SetViewport(rect);
    }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override
    {
        projections.push_back(matrix);
        GfxDeviceNull::SetProjectionMatrix(matrix);
    }
    std::vector<std::vector<int>> viewports;
    std::vector<Matrix4x4f> projections;
};

class GUIClipStackTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The list is global and would otherwise carry messages over from the previous test.
        g_Errors.clear();
        SetLogCallback(&RecordErrors, false);
        event.type = kGUIEventMouseDown;
        // The expected pointer values below start from this absolute position.
        event.mousePosition = Vector2f(15.0f, 25.0f);
        event.mouseDelta = Vector2f(2.0f, 3.0f);
    }
    void TearDown() override { SetLogCallback(nullptr, false); }

    NativeEvent event;
    GUIClipStack clips;
};

void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

TEST_F(GUIClipStackTest, APushedClipMovesThePointerIntoItsCoordinatesAndEndRestoresIt)
{
    clips.Begin(event);
    EXPECT_EQ(clips.GetCount(), 1);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 15.0f);
    // The clip starts at (10, 20), so the pointer goes from (15, 25) to (15 - 10, 25 - 20) = (5,
    // 5). The delta is a difference of two positions and a plain shift leaves it alone.
    clips.Push(event, Rectf(10.0f, 20.0f, 100.0f, 50.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    ExpectRect(clips.GetTop().visibleRect, 10.0f, 20.0f, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ(clips.Unclip(Vector2f(0, 0)).x, 10.0f);
    EXPECT_FLOAT_EQ(clips.Unclip(Vector2f(0, 0)).y, 20.0f);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 5.0f);
    EXPECT_FLOAT_EQ(event.mousePosition.y, 5.0f);
    EXPECT_FLOAT_EQ(event.mouseDelta.x, 2.0f);
    EXPECT_TRUE(clips.IsPointerInside());
    // The same area as the top's visibleRect, which is absolute, but given in the clip's own
    // coordinates and so starting at 0.
    ExpectRect(clips.GetVisibleRect(), 0.0f, 0.0f, 100.0f, 50.0f);

    // The pushed clip has to go before End, which expects just the root and reports an error
    // otherwise.
    clips.Pop(event);
    clips.End(event);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 15.0f);
    EXPECT_FLOAT_EQ(event.mousePosition.y, 25.0f);
    EXPECT_FLOAT_EQ(event.mouseDelta.x, 2.0f);
    EXPECT_FLOAT_EQ(event.mouseDelta.y, 3.0f);
    EXPECT_TRUE(g_Errors.empty());
}

TEST_F(GUIClipStackTest, ChildrenCutByTheirParentKeepTheirLocalCoordinatesAndOutsideOnesAreEmpty)
{
    clips.Begin(event);
    clips.Push(event, Rectf(10.0f, 20.0f, 100.0f, 50.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    // In absolute terms the child spans x -20 to 40. The parent starts at 10, so 10 to 40 remains:
    // width 30. The 30 units cut off on the left are kept as a scroll offset of -30, so that local
    // coordinates still count from the child's uncut edge.
    clips.Push(event, Rectf(-30.0f, 0.0f, 60.0f, 20.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    ExpectRect(clips.GetTop().visibleRect, 10.0f, 20.0f, 30.0f, 20.0f);
    EXPECT_FLOAT_EQ(clips.GetTop().scrollOffset.x, -30.0f);
    // Local (30, 0) is where the unclipped rectangle's x 30 lies: absolute 10.
    EXPECT_FLOAT_EQ(clips.Unclip(Vector2f(30.0f, 0.0f)).x, 10.0f);
    clips.Pop(event);

    // The parent covers x 10 to 110 and y 20 to 70. The children lie to its right (x from 210),
    // below it (y from 100) and to its left (x up to -20). zeroWidth tells which side of the cut
    // rectangle must collapse to 0; the other side is not checked.
    const struct
    {
        Rectf rect;
        bool zeroWidth;
    } outside[] = {{Rectf(200.0f, 0.0f, 20.0f, 20.0f), true},
                   {Rectf(0.0f, 80.0f, 20.0f, 20.0f), false},
                   {Rectf(-50.0f, 0.0f, 20.0f, 20.0f), true}};
    for (const auto& c : outside)
    {
        clips.Push(event, c.rect, Vector2f(0, 0), Vector2f(0, 0), false);
        const Rectf& visible = clips.GetTop().visibleRect;
        EXPECT_FLOAT_EQ(c.zeroWidth ? visible.width : visible.height, 0.0f) << c.rect.x << " " << c.rect.y;
        EXPECT_FALSE(clips.IsPointerInside());
        clips.Pop(event);
    }
}

TEST_F(GUIClipStackTest, AScrollWheelEventKeepsItsDeltaThroughPushes)
{
    event.type = kGUIEventScrollWheel;
    event.mouseDelta = Vector2f(0.0f, -3.0f);
    clips.Begin(event);
    // The scroll offset of (4, 4) moves the coordinates, yet a wheel delta is an amount of
    // scrolling and not a movement of the pointer, so it must come through unchanged.
    clips.Push(event, Rectf(10.0f, 20.0f, 100.0f, 50.0f), Vector2f(4.0f, 4.0f), Vector2f(0, 0), false);
    EXPECT_FLOAT_EQ(event.mouseDelta.x, 0.0f);
    EXPECT_FLOAT_EQ(event.mouseDelta.y, -3.0f);
    clips.Pop(event);
    EXPECT_FLOAT_EQ(event.mouseDelta.y, -3.0f);
}

TEST_F(GUIClipStackTest, UnbalancedUseIsReportedAndAMatrixWithoutInverseIsRefused)
{
    clips.Begin(event);
    // Only the root is left, and Pop refuses to remove it: the error is logged and the count stays
    // 1.
    clips.Pop(event);
    EXPECT_EQ(clips.GetCount(), 1);
    clips.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    // Ending with a child still pushed reports the imbalance and cuts the stack back to the root.
    // The next End closes that root without a message, and the one after it finds nothing and
    // reports the opposite imbalance.
    clips.End(event);
    EXPECT_EQ(clips.GetCount(), 1);
    clips.End(event);
    clips.End(event);
    GUIClipStack empty;
    empty.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(empty.GetCount(), 0);
    // With no clip to convert through, the answer is 0 and not the 5 passed in.
    EXPECT_FLOAT_EQ(empty.Clip(Vector2f(5.0f, 5.0f)).x, 0.0f);

    clips.Begin(event);
    Matrix4x4f flat;
    // A z scale of 0 makes the matrix singular. The pointer is converted through the inverse, so
    // the matrix is refused and the identity stays in place.
    flat.SetScale(Vector3f(2.0f, 2.0f, 0.0f));
    clips.SetMatrix(event, flat);
    EXPECT_EQ(clips.GetMatrix().Get(0, 0), 1.0f);
    Matrix4x4f doubled;
    doubled.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    clips.SetMatrix(event, doubled);
    EXPECT_EQ(clips.GetMatrix().Get(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 7.5f); // the pointer read through the inverse

    // One message per misuse, in the order of the calls above: Pop on the root, End with a child
    // left, End on nothing, Push on an empty stack, the singular matrix.
    const std::vector<std::string> expected = {
        "Invalid GUIClip stack popping",
        "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)",
        "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)",
        "GUIClip pushing empty stack not allowed.",
        "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on "
        "Z-axis?",
    };
    EXPECT_EQ(g_Errors, expected);

    // Ignored and used events end quietly.
    g_Errors.clear();
    // The same imbalances as before, one End too early and one too many, now under a used event.
    event.type = kGUIEventUsed;
    clips.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    clips.End(event);
    clips.End(event);
    clips.End(event);
    EXPECT_TRUE(g_Errors.empty());
}

TEST_F(GUIClipStackTest, TheRepaintLoadsTheScreenViewportAndOneProjectionPerClip)
{
    ProjectionLog device;
    // The device lives on this test's stack, so the global pointer to it must be reset before the
    // function returns.
    SetGfxDevice(&device);
    CreateScreenManager();
    ScreenSetRenderingSize(200, 100);
    event.type = kGUIEventRepaint;
    clips.Begin(event);
    clips.Push(event, Rectf(10.0f, 20.0f, 100.0f, 50.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    clips.Pop(event);
    clips.End(event);
    DestroyScreenManager();
    SetGfxDevice(nullptr);

    // Index 0 belongs to the root and index 1 to the pushed clip; one more load follows once the
    // clip has been pushed.
    ASSERT_EQ(device.projections.size(), 3u);
    ASSERT_EQ(device.viewports.size(), 3u);
    // The viewport stays the whole screen for a pushed clip as well; its position comes from the
    // projection alone.
    EXPECT_EQ(device.viewports[1], (std::vector<int>{0, 0, 200, 100}));
    // The pushed clip: its local (0, 0) lands at absolute (10, 20), which the screen-wide viewport shows at
    // clip x = 10 / 200 * 2 - 1, y = 1 - 20 / 100 * 2.
    const Vector4f corner = device.projections[1].MultiplyPoint4(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(corner.x / corner.w, -0.9f, 1e-5f);
    EXPECT_NEAR(corner.y / corner.w, 0.6f, 1e-5f);
    // The opposite corner is absolute (110, 70): x = 110 / 200 * 2 - 1 = 0.1 and y = 1 - 70 / 100
    // * 2 = -0.4.
    const Vector4f far = device.projections[1].MultiplyPoint4(Vector3f(100.0f, 50.0f, 0.0f));
    EXPECT_NEAR(far.x / far.w, 0.1f, 1e-5f);
    EXPECT_NEAR(far.y / far.w, -0.4f, 1e-5f);
    // The root maps absolute coordinates as they are.
    const Vector4f root = device.projections[0].MultiplyPoint4(Vector3f(200.0f, 100.0f, 0.0f));
    EXPECT_NEAR(root.x / root.w, 1.0f, 1e-5f);
    EXPECT_NEAR(root.y / root.w, -1.0f, 1e-5f);
}

// Returned by value, so each call takes a snapshot that later pushes and pops cannot alter.
Matrix4x4f CurrentClipTextureMatrix()
{
    return Lumaquill::GetShaderBuiltinValues().GetMatrixParam(kShaderMatGUIClipTexture);
}

// Where the clip texture matrix puts a point of the current clip's coordinates.
Vector2f ClipTexel(const Matrix4x4f& m, float x, float y)
{
    const Vector3f p = m.MultiplyPoint3(Vector3f(x, y, 0.0f));
    return Vector2f(p.x, p.y);
}

TEST_F(GUIClipStackTest, EveryRepaintLevelLeavesTheClipTextureMatrixOfItsOwnVisibleRectangle)
{
    ProjectionLog device;
    SetGfxDevice(&device);
    CreateScreenManager();
    ScreenSetRenderingSize(200, 100);
    event.type = kGUIEventRepaint;
    clips.Begin(event);
    const Matrix4x4f root = CurrentClipTextureMatrix();
    // What a style draw elsewhere could have left: texture draws after the push must not see it.
    SetGUIClipRect(Rectf(3.0f, 4.0f, 5.0f, 6.0f));
    clips.Push(event, Rectf(10.0f, 20.0f, 100.0f, 50.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    const Matrix4x4f pushed = CurrentClipTextureMatrix();
    // Disturbed again, so that Pop too must write the parent's matrix anew instead of relying on
    // what was there.
    SetGUIClipRect(Rectf(3.0f, 4.0f, 5.0f, 6.0f));
    clips.Pop(event);
    const Matrix4x4f popped = CurrentClipTextureMatrix();
    clips.End(event);
    DestroyScreenManager();
    SetGfxDevice(nullptr);

    // The entries refer to the snapshots above, which outlive the table.
    const struct
    {
        const char* level;
        const Matrix4x4f& matrix;
        Rectf visible; // in the level's own coordinates
    } levels[] = {
        {"root", root, Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f)},
        {"pushed", pushed, Rectf(0.0f, 0.0f, 100.0f, 50.0f)},
        {"popped", popped, Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f)},
    };
    for (const auto& c : levels)
    {
        const Matrix4x4f expected = MakeGUIClipMatrix(c.visible);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(c.matrix.GetPtr()[i], expected.GetPtr()[i]) << c.level << " element " << i;
        // The visible corners land on the first and last opaque texels of the 16 by 16 mask.
        const Vector2f first = ClipTexel(c.matrix, c.visible.x, c.visible.y);
        // One texel of 16 is 0.0625, so the corners land at 1 / 16 and 15 / 16. For the pushed
        // clip 100 units span 0.875, or 0.00875 per unit, which puts x = -10 at 0.0625 - 0.0875 =
        // -0.025.
        const Vector2f last = ClipTexel(c.matrix, c.visible.x + c.visible.width, c.visible.y + c.visible.height);
        EXPECT_NEAR(first.x, 0.0625f, 1e-6f) << c.level;
        EXPECT_NEAR(first.y, 0.0625f, 1e-6f) << c.level;
        EXPECT_NEAR(last.x, 0.9375f, 1e-6f) << c.level;
        EXPECT_NEAR(last.y, 0.9375f, 1e-6f) << c.level;
    }
    // The pushed clip's local origin is its corner; a point left of it falls in the transparent border.
    EXPECT_LT(ClipTexel(pushed, -10.0f, 0.0f).x, 0.0625f);
}
} // namespace
