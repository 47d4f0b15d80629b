// Reads arbitrary bytes as a stored Canvas, RectTransform or UIRenderer (the first byte chooses), as the level
// files are read, and checks that the record writes and reads back to the same bytes; then repairs it and
// checks what the canvas derives from it: an alpha in 0..1 and a rectangle computed the same way twice.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIRenderer.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>
#include <cstring>

namespace
{
void SetUp()
{
    StartRuntime();
    ShellRegisterClasses();
    RunClassRegistrations();
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The stored owner reference is whatever the bytes say; the checks below read no owner.
void InspectCanvas(Object& object)
{
    auto& canvas = static_cast<UI::Canvas&>(object);
    canvas.SetGameObjectInternal(nullptr);
    canvas.CheckConsistency();
    Check(canvas.m_Alpha >= 0.0f && canvas.m_Alpha <= 1.0f);
    Check(canvas.GetScaleFactor() >= UI::Canvas::kMinScaleFactor);
}

void InspectRectTransform(Object& object)
{
    auto& rect = static_cast<UI::RectTransform&>(object);
    rect.SetGameObjectInternal(nullptr);
    const Rectf first = rect.CalculateRect();
    const Rectf second = rect.CalculateRect();
    Check(std::memcmp(&first, &second, sizeof(Rectf)) == 0);
}

void InspectRenderer(Object& object)
{
    auto& renderer = static_cast<UI::UIRenderer&>(object);
    renderer.SetGameObjectInternal(nullptr);
    Check(renderer.GetVertexCount() == 0 && renderer.GetMaterialID() == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size == 0)
        return 0;
    switch (data[0] % 3)
    {
    case 0:
        CheckTransferRoundTrip(UI::Canvas::kClassID, data + 1, size - 1, &InspectCanvas);
        break;
    case 1:
        CheckTransferRoundTrip(UI::RectTransform::kClassID, data + 1, size - 1, &InspectRectTransform);
        break;
    default:
        CheckTransferRoundTrip(UI::UIRenderer::kClassID, data + 1, size - 1, &InspectRenderer);
        break;
    }
    return 0;
}
