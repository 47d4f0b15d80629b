// Rectangle layout: the rectangle and the pivot point from anchors, pivot, anchored position and size delta
// under a parent rectangle; the messages an update sends or does not send; a z that is not a number; and a
// reparent that keeps the world position; the fit to a sprite renderer's sprite.

#include "Runtime/Camera/SpriteRenderer.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Graphics/Sprite.h"
#include "Tests/UI/UITestSupport.h"

#include <cmath>
#include <limits>

namespace UITests
{
namespace
{
class RectTransformTest : public CanvasTest
{
  protected:
    RectTransform* MakeRect(const char* name, GameObject* parent = nullptr)
    {
        return Add<RectTransform>(*NewObject(name, parent));
    }
    static void Set(RectTransform& rect, Vector2f anchorMin, Vector2f anchorMax, Vector2f pivot, Vector2f position,
                    Vector2f size)
    {
        rect.m_AnchorMin = anchorMin;
        rect.m_AnchorMax = anchorMax;
        rect.m_Pivot = pivot;
        rect.m_Position = position;
        rect.m_SizeDelta = size;
        rect.UpdateAndNotify();
    }
};

struct LayoutCase
{
    const char* name;
    Rectf parent; // laid out by a root parent centred on the origin of the given size delta
    Vector2f anchorMin, anchorMax, pivot, position, size;
    Rectf expectedRect;     // relative to the pivot point
    Vector2f expectedLocal; // the pivot point in the parent's space
};

TEST_F(RectTransformTest, RectanglesAndPivotPointsFollowTheLayoutFormulas)
{
    const LayoutCase cases[] = {
        // The default: no parent rectangle, size 100 centred.
        {"default without parent",
         Rectf(),
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         Rectf(-50, -50, 100, 100),
         {0, 0}},
        // Stretched over the parent with no size delta: fills it.
        {"fills the parent",
         Rectf(-50, -50, 100, 100),
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         Rectf(-50, -50, 100, 100),
         {0, 0}},
        // Anchored at the parent's lower-left corner, pivot at its own lower left, moved by (10, 20).
        {"corner anchor",
         Rectf(-50, -50, 100, 100),
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {30, 40},
         Rectf(0, 0, 30, 40),
         {-40, -30}},
        // Right half of a 200 x 100 parent, shrunk by 20 in width, pivot at the top right.
        {"right half",
         Rectf(-100, -50, 200, 100),
         {0.5f, 0},
         {1, 1},
         {1, 1},
         {-5, 0},
         {-20, 0},
         Rectf(-80, -100, 80, 100),
         {95, 50}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform* parent = nullptr;
        GameObject* parentObject = nullptr;
        if (c.parent.width != 0.0f)
        {
            parent = MakeRect("parent");
            parentObject = Owner(*parent);
            // A root parent with a centred pivot: its stored rectangle is (-w/2, -h/2, w, h) around its pivot.
            Set(*parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {-c.parent.x / c.parent.width, -c.parent.y / c.parent.height},
                {0, 0}, {c.parent.width, c.parent.height});
            ASSERT_EQ(c.parent, parent->GetRect());
        }
        RectTransform* child = MakeRect("child", parentObject);
        Set(*child, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        EXPECT_EQ(c.expectedRect, child->GetRect());
        const Vector3f& local = Owner(*child)->GetTransformPtr()->GetLocalPosition();
        EXPECT_FLOAT_EQ(c.expectedLocal.x, local.x);
        EXPECT_FLOAT_EQ(c.expectedLocal.y, local.y);
        DestroySingleObject(parentObject != nullptr ? parentObject : Owner(*child));
    }
}

TEST_F(RectTransformTest, AParentChangeMovesItsChildrenAndAnUnchangedLayoutSendsNothing)
{
    RectTransform* parent = MakeRect("parent");
    RectTransform* child = MakeRect("child", Owner(*parent));
    Set(*child, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(Rectf(-50, -50, 100, 100), child->GetRect());

    parent->m_SizeDelta = Vector2f(200, 40);
    parent->UpdateAndNotify();
    EXPECT_EQ(Rectf(-100, -20, 200, 40), child->GetRect());

    // Nothing moved: the Transform hears no layout move.
    Transform* transform = Owner(*child)->GetTransformPtr();
    transform->SetHasChanged(false);
    child->UpdateAndNotify();
    EXPECT_FALSE(transform->GetHasChanged());
    EXPECT_EQ(0, child->UpdateRect());
}

TEST_F(RectTransformTest, AZThatIsNotANumberIsReplacedEvenWhenXAndYMatch)
{
    RectTransform* rect = MakeRect("rect");
    Transform* transform = Owner(*rect)->GetTransformPtr();
    transform->SetLocalPosition(Vector3f(0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(RectTransform::kTransformMoved, rect->UpdateRect());
    EXPECT_EQ(0.0f, transform->GetLocalPosition().z);
}

TEST_F(RectTransformTest, AReparentKeepingTheWorldPositionKeepsPositionAndSize)
{
    RectTransform* first = MakeRect("first");
    Set(*first, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    RectTransform* second = MakeRect("second");
    Set(*second, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60});
    Owner(*second)->GetTransformPtr()->SetLocalPosition(Vector3f(30.0f, -20.0f, 0.0f));
    second->m_Position = Vector2f(30.0f, -20.0f);
    second->UpdateAndNotify();

    RectTransform* element = MakeRect("element", Owner(*first));
    Set(*element, {0, 0}, {1, 1}, {0.25f, 0.5f}, {12, 8}, {-200, -100});
    Transform* transform = Owner(*element)->GetTransformPtr();
    const Vector3f world = transform->GetPosition();
    const Rectf before = element->GetRect();

    ASSERT_TRUE(transform->SetParent(Owner(*second)->GetTransformPtr(), Transform::kWorldPositionStays));
    const Vector3f after = transform->GetPosition();
    EXPECT_NEAR(world.x, after.x, 1e-4f);
    EXPECT_NEAR(world.y, after.y, 1e-4f);
    EXPECT_FLOAT_EQ(before.width, element->GetRect().width);
    EXPECT_FLOAT_EQ(before.height, element->GetRect().height);
}

TEST_F(RectTransformTest, AnElementMadeFromCodeStartsWhereItsTransformIs)
{
    GameObject* owner = NewObject("made", nullptr, Vector3f(7.0f, -3.0f, 1.0f));
    RectTransform* rect =
        static_cast<RectTransform*>(Object::Produce(RectTransform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    rect->Reset();
    owner->AppendComponentNoNotify(rect);
    rect->AwakeAfterLoad(4);
    EXPECT_EQ(7.0f, rect->m_Position.x);
    EXPECT_EQ(-3.0f, rect->m_Position.y);
    EXPECT_EQ(Rectf(-50, -50, 100, 100), rect->GetRect());
}
void AddUIAndSpriteClasses()
{
    AddUIClasses();
    AddClassRegistration(Sprite::kClassID, &Sprite::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClass, nullptr, nullptr, nullptr);
}

class RectTransformSpriteTest : public RectTransformTest
{
  protected:
    void (*MoreClassRegistrations())() override { return &AddUIAndSpriteClasses; }
};

TEST_F(RectTransformSpriteTest, FittingToASpriteRendererTakesItsSpritesSizeInUnitsAndItsPivot)
{
    struct Case
    {
        const char* name;
        bool renderer;
        bool sprite;
        Rectf pixels;
        float pixelsToUnits;
        Vector2f offset; // pixels from the rectangle's middle
        Vector2f size;   // expected size delta
        Vector2f pivot;  // expected pivot
    };
    const Case cases[] = {
        {"no sprite renderer", false, false, Rectf(), 100.0f, Vector2f(0, 0), Vector2f(100, 100), Vector2f(0.5f, 0.5f)},
        {"a renderer without a sprite", true, false, Rectf(), 100.0f, Vector2f(0, 0), Vector2f(1, 1),
         Vector2f(0.5f, 0.5f)},
        {"200 by 100 at 100 a unit", true, true, Rectf(0, 0, 200, 100), 100.0f, Vector2f(0, 0), Vector2f(2, 1),
         Vector2f(0.5f, 0.5f)},
        {"64 by 32 at 32 a unit from a sheet", true, true, Rectf(64, 96, 64, 32), 32.0f, Vector2f(0, 0), Vector2f(2, 1),
         Vector2f(0.5f, 0.5f)},
        {"origin at the lower left corner", true, true, Rectf(0, 0, 200, 100), 100.0f, Vector2f(-100, -50),
         Vector2f(2, 1), Vector2f(0, 0)},
        {"origin a quarter in", true, true, Rectf(0, 0, 200, 100), 100.0f, Vector2f(-50, 25), Vector2f(2, 1),
         Vector2f(0.25f, 0.75f)},
        // Without a width there is no pivot to measure: the default stays.
        {"no width", true, true, Rectf(0, 0, 0, 100), 100.0f, Vector2f(-50, 0), Vector2f(0, 1), Vector2f(0.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* owner = NewObject(c.name);
        if (c.renderer)
        {
            SpriteRenderer* renderer = Add<SpriteRenderer>(*owner);
            if (c.sprite)
            {
                auto* sprite =
                    static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
                sprite->SetRect(c.pixels);
                sprite->SetPixelsToUnits(c.pixelsToUnits);
                sprite->SetOffset(c.offset);
                renderer->SetSprite(PPtr<Sprite>(sprite));
                ASSERT_EQ(renderer->GetSprite(), sprite);
            }
        }
        RectTransform* rect = Add<RectTransform>(*owner);
        rect->ResetFromContext();
        EXPECT_FLOAT_EQ(rect->m_SizeDelta.x, c.size.x);
        EXPECT_FLOAT_EQ(rect->m_SizeDelta.y, c.size.y);
        EXPECT_FLOAT_EQ(rect->m_Pivot.x, c.pivot.x);
        EXPECT_FLOAT_EQ(rect->m_Pivot.y, c.pivot.y);
        // The rectangle follows at once.
        EXPECT_FLOAT_EQ(rect->GetStoredRect().width, c.size.x);
        EXPECT_FLOAT_EQ(rect->GetStoredRect().height, c.size.y);
        EXPECT_FLOAT_EQ(rect->GetStoredRect().x, -c.size.x * c.pivot.x);
    }
}
} // namespace
} // namespace UITests
