#include "Game/UI/Toolkit/Controls/UIGridLayout.h"

#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/StringCompare.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Vector3;

namespace
{
api::BoxCollider* BoxOf(api::Transform* t)
{
    auto* box = dynamic_cast<api::BoxCollider*>(t->get_gameObject()->get_collider());
    return UIToolkitTools::IsPresent(box) ? box : nullptr;
}
} // namespace

int32_t UIGridLayout::CompareByName(api::Transform* a, api::Transform* b)
{
    return scripthost::CompareCulture(a->get_name(), b->get_name());
}

void UIGridLayout::Reposition()
{
    if (!started)
    {
        repositionRequested = true;
        return;
    }
    api::Transform* own = get_transform();
    const int32_t childCount = own->get_childCount();
    std::vector<api::Transform*> candidates;
    if (sortByName)
    {
        for (int32_t i = 0; i < childCount; ++i)
        {
            api::Transform* child = own->GetChild(i);
            if (UIToolkitTools::IsPresent(child) &&
                (!skipInactive || UIToolkitTools::IsObjectActive(child->get_gameObject())))
                candidates.push_back(child);
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](api::Transform* a, api::Transform* b) { return CompareByName(a, b) < 0; });
    }
    else
        for (int32_t i = 0; i < childCount; ++i)
            candidates.push_back(own->GetChild(i));
    const auto counted = [&](api::Transform* t)
    { return UIToolkitTools::IsPresent(t) && (!skipInactive || UIToolkitTools::IsObjectActive(t->get_gameObject())); };

    // A measured grid needs sizes for every candidate it sums and, in rows, a line to wrap them in; refused
    // before any child moves rather than placed from missing sizes.
    if (measureCells)
    {
        if (arrangement == Arrangement::Rows && lineLength <= 0)
        {
            api::Debug::LogWarning(scripthost::NewStringFromUtf8(MeasuredGridNeedsLineLengthWarning), this);
            return;
        }
        for (size_t i = 0; i + 1 < candidates.size(); ++i)
        {
            bool summed = false;
            for (size_t j = i + 1; j < candidates.size() && !summed; ++j)
                summed = counted(candidates[j]);
            api::Transform* measured =
                arrangement == Arrangement::Rows ? candidates[i % static_cast<size_t>(lineLength)] : candidates[i];
            if (summed && (!UIToolkitTools::IsPresent(measured) || BoxOf(measured) == nullptr))
            {
                const std::string name =
                    UIToolkitTools::IsPresent(measured) ? scripthost::StringToUtf8(measured->get_name()) : "";
                api::Debug::LogWarning(
                    scripthost::NewStringFromUtf8(std::string(MeasuredGridNeedsColliderWarning) + name), this);
                return;
            }
        }
    }

    int32_t x = 0;
    int32_t y = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        api::Transform* t = candidates[i];
        if (!counted(t))
            continue;
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        const float z = t->get_localPosition().z;
        if (!measureCells)
        {
            if (arrangement == Arrangement::Rows)
                t->set_localPosition(Vector3(cellWidth * x, -cellHeight * y, z));
            else
                t->set_localPosition(Vector3(cellWidth * y, -cellHeight * x, z));
        }
        else
        {
            float px = 0.0f;
            float py = 0.0f;
            for (size_t k = 0; k < i; ++k)
            {
                if (arrangement == Arrangement::Rows)
                    px += BoxOf(candidates[k % static_cast<size_t>(lineLength)])->get_size().x;
                else
                    py -= BoxOf(candidates[k])->get_size().y;
            }
            t->set_localPosition(Vector3(px, py, z));
        }
        ++x;
        if (lineLength > 0 && x >= lineLength)
        {
            x = 0;
            ++y;
        }
    }

    if (centring != Centring::NoCentring)
    {
        const int32_t rows = centring == Centring::CentreAcross ? 0 : std::max(maxY, 0);
        const int32_t cols = centring == Centring::CentreDown ? 0 : std::max(maxX, 0);
        const Vector3 offset(cellWidth * cols / 2.0f, -cellHeight * rows / 2.0f, 0.0f);
        for (int32_t i = 0; i < childCount; ++i)
        {
            api::Transform* child = own->GetChild(i);
            if (counted(child))
                child->set_localPosition(child->get_localPosition() - offset);
        }
    }

    if (UIScrollArea* area = UIToolkitTools::FindUpwards<UIScrollArea>(get_gameObject()); area != nullptr)
        area->RefreshBars(true);
}

void UIGridLayout::StartUp()
{
    // A request made before start-up is served by this layout, not once more by the next frame step.
    started = true;
    repositionRequested = false;
    Reposition();
}

void UIGridLayout::FrameStep()
{
    if (!repositionRequested)
        return;
    repositionRequested = false;
    Reposition();
}

void UIGridLayout::DeclareScriptMembers(scripthost::ClassBuilder<UIGridLayout>& c)
{
    using G = UIGridLayout;
    c.Field<&G::arrangement>("arrangement")
        .Field<&G::centring>("centring")
        .Field<&G::lineLength>("lineLength")
        .Field<&G::cellWidth>("cellWidth")
        .Field<&G::cellHeight>("cellHeight")
        .Field<&G::repositionRequested>("repositionRequested")
        .Field<&G::sortByName>("sortByName")
        .Field<&G::skipInactive>("skipInactive")
        .Field<&G::measureCells>("measureCells")
        .Field<&G::started>("started", scripthost::kFieldPrivate)
        .Method<&G::Reposition>("Reposition")
        .Method<&G::Start>("Start")
        .Method<&G::Update>("Update");
}
} // namespace Toolkit
