// UIToolkitMath: bounds of widget subtrees.

#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"

namespace Toolkit
{
using ZorvaEngine::Bounds;
using ZorvaEngine::Vector3;

namespace
{
// The largest finite 32-bit float, so the first point added to a BoxFold replaces both of its
// starting corners.
constexpr float kFarAway = 3.4028235e38f;

// Smallest axis-aligned box around the points added so far. It starts inside out, with min above
// max, so Box has a meaning only after an Add; the any flag lets callers tell that case apart and
// choose their own empty result.
struct BoxFold
{
    Vector3 min{kFarAway, kFarAway, kFarAway};
    Vector3 max{-kFarAway, -kFarAway, -kFarAway};
    bool any = false;
    void Add(const Vector3& p)
    {
        min = Vector3::Min(p, min);
        max = Vector3::Max(p, max);
        any = true;
    }
    Bounds Box() const
    {
        // The constructor takes a centre and a size, so the box starts as a point at min and is
        // then stretched to max. With min (0, 0, 0) and max (4, 2, 0) it ends with centre (2, 1,
        // 0) and size (4, 2, 0).
        Bounds b(min, Vector3::get_zero());
        b.Encapsulate(max);
        return b;
    }
};
} // namespace

Bounds UIToolkitMath::WorldWidgetBounds(ZorvaEngine::Transform* t)
{
    scripthost::ManagedArray* widgets = t->GetComponentsInChildren<UIWidget>(false);
    BoxFold fold;
    for (int32_t i = 0; i < widgets->GetLength(); ++i)
    {
        UIWidget* w = UIToolkitTools::ElementOf<UIWidget>(widgets, i);
        if (w == nullptr || !w->get_enabled())
            continue;
        auto& corners = *w->WorldCornerPoints();
        for (int c = 0; c < 4; ++c)
            fold.Add(corners[c]);
    }
    if (!fold.any)
        return Bounds(t->get_position(), Vector3::get_zero());
    return fold.Box();
}

Bounds UIToolkitMath::LocalWidgetBounds(ZorvaEngine::Transform* relativeTo, ZorvaEngine::Transform* content,
                                        bool includeDisabled)
{
    scripthost::ManagedArray* widgets = content->GetComponentsInChildren<UIWidget>(includeDisabled);
    BoxFold fold;
    if (widgets->GetLength() > 0)
    {
        const ZorvaEngine::Matrix4x4 toLocal = relativeTo->get_worldToLocalMatrix();
        for (int32_t i = 0; i < widgets->GetLength(); ++i)
        {
            UIWidget* w = UIToolkitTools::ElementOf<UIWidget>(widgets, i);
            // includeDisabled works twice: it lets inactive objects into the query above and
            // waives the enabled test here.
            if (w == nullptr || (!includeDisabled && !w->get_enabled()))
                continue;
            auto& corners = *w->WorldCornerPoints();
            // Corners are converted before folding, so the box follows relativeTo's axes.
            // Converting a finished world box instead would give a looser fit under rotation.
            for (int c = 0; c < 4; ++c)
                fold.Add(toLocal.MultiplyPoint3x4(corners[c]));
        }
    }
    if (!fold.any)
        return Bounds(Vector3::get_zero(), Vector3::get_zero());
    return fold.Box();
}

Bounds UIToolkitMath::LocalSpriteInnerBounds(ZorvaEngine::Transform* relativeTo, UISpriteWidget* sprite)
{
    if (sprite->GetMode() != SpriteMode::NineSlice)
        return LocalWidgetBounds(relativeTo, sprite->GetOwnTransform(), false);
    const ZorvaEngine::Matrix4x4 toLocal = relativeTo->get_worldToLocalMatrix();
    auto& corners = *sprite->InnerWorldCornerPoints();
    BoxFold fold;
    for (int c = 0; c < 4; ++c)
        fold.Add(toLocal.MultiplyPoint3x4(corners[c]));
    return fold.Box();
}
} // namespace Toolkit
