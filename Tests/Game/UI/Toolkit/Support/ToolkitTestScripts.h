#pragma once
// Script classes the toolkit tests use.

#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

// A plain script object with its own equality: equal when the keys are equal (a reference element type
// with an Equals of its own class).
class ListProbe : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ListProbe, scripthost::ManagedObject, "", "ListProbe")
  public:
    int32_t key = 0;
    int32_t tag = 0;
    bool Equals(scripthost::ManagedObject* other)
    {
        auto* probe = dynamic_cast<ListProbe*>(other);
        return probe != nullptr && probe->key == key;
    }
};

// A widget that emits one quad over its rectangle in its colour (alpha times the panel's), with its
// material; counts its fills.
class TestQuadWidget : public Toolkit::UIWidget
{
    ZORVA_SCRIPT_CLASS(TestQuadWidget, Toolkit::UIWidget, "", "TestQuadWidget")
  public:
    ZorvaEngine::Material* material = nullptr;
    int32_t fills = 0;

    ZorvaEngine::Material* GetMaterial() override { return material; }
    void EmitGeometry(Toolkit::GrowableList<ZorvaEngine::Vector3>* positions,
                      Toolkit::GrowableList<ZorvaEngine::Vector2>* texCoords,
                      Toolkit::GrowableList<ZorvaEngine::Color32>* colors) override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<TestQuadWidget>& c);
};

// Counts the language notifications its object receives and keeps the last argument.
class MessageProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MessageProbe, ZorvaEngine::MonoBehaviour, "", "MessageProbe")
  public:
    int32_t received = 0;
    scripthost::ManagedObject* argument = nullptr;
    void OnLanguageChanged(scripthost::ManagedObject* value)
    {
        ++received;
        argument = value;
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<MessageProbe>& c)
    {
        c.Field<&MessageProbe::received>("received")
            .Field<&MessageProbe::argument>("argument")
            .Method<&MessageProbe::OnLanguageChanged>("OnLanguageChanged");
    }
};

// Shows its tip text on the tooltip while the input camera says the tooltip is up, and hides it after.
class TipSource : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TipSource, ZorvaEngine::MonoBehaviour, "", "TipSource")
  public:
    scripthost::ManagedString* tipText = nullptr;
    void OnTooltipChanged(bool shown);
    static void DeclareScriptMembers(scripthost::ClassBuilder<TipSource>& c)
    {
        c.Field<&TipSource::tipText>("tipText").Method<&TipSource::OnTooltipChanged>("OnTooltipChanged");
    }
};
