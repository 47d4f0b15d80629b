#pragma once
// Collections of tweens played on one timeline as one tween: GoTweenChain places its items one after
// another, GoTweenFlow at start times the caller gives. Items are tweens (single ones or collections) or
// empty delays. A collection is made paused and already in the runner (unlike a configuration it takes
// none of the runner's defaults); its inner tweens leave the runner, and the collection drives them with
// GoTo.

#include "Game/Tween/GoTween.h"

#include <cstdint>
#include <vector>

class AbstractGoTweenCollection : public AbstractGoTween
{
    ZORVA_SCRIPT_CLASS(AbstractGoTweenCollection, AbstractGoTween, "", "AbstractGoTweenCollection")
  public:
    // One item: a tween (or none for a delay) beginning at startTime on the collection's timeline.
    struct TweenFlowItem
    {
        AbstractGoTween* tween = nullptr;
        float startTime = 0.0f;
        float duration = 0.0f;
    };

    bool IsValid() override { return true; }
    bool ContainsTweenProperty(AbstractGoTweenProperty* property) override;
    bool RemoveTweenProperty(AbstractGoTweenProperty* property) override;
    // The properties of every item tween, in item order (rebuilt on every call).
    std::vector<AbstractGoTweenProperty*>& AllTweenProperties() override;
    // The single tweens among the items (nested collections searched too) whose target is that object.
    std::vector<GoTween*> FindTweensByTarget(scripthost::ManagedObject* target);
    bool Update(float deltaTime) override;
    void Rewind() override;
    void Complete() override;

    const std::vector<TweenFlowItem>& GetItems() const { return flowItems; }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;

    std::vector<TweenFlowItem> flowItems;

  protected:
    // The collection defaults, then into the runner.
    void InitCollection();
    // Refuses invalid and endless tweens; takes the tween out of the runner; a prepend moves every
    // existing item later; then duration and totalDuration.
    void AddItem(const TweenFlowItem& item, bool prepend, bool sortByStart);
    float NextDuration(const TweenFlowItem& item) const;

    std::vector<AbstractGoTweenProperty*> m_AllProperties;
    bool m_IsFlow = false;
};

class GoTweenChain : public AbstractGoTweenCollection
{
    ZORVA_SCRIPT_CLASS(GoTweenChain, AbstractGoTweenCollection, "", "GoTweenChain")
  public:
    // A new chain, paused, in the runner.
    static GoTweenChain* Create();

    GoTweenChain* Append(AbstractGoTween* tween);
    GoTweenChain* AppendDelay(float seconds);
    GoTweenChain* Prepend(AbstractGoTween* tween);
    GoTweenChain* PrependDelay(float seconds);
    GoTweenChain* SetId(int32_t value);
    GoTweenChain* SetIterations(int32_t count);
    GoTweenChain* SetIterations(int32_t count, GoLoopMode mode);
    GoTweenChain* SetUpdatePass(GoUpdatePass pass);

    static void DeclareScriptMembers(scripthost::ClassBuilder<GoTweenChain>& c);
};

class GoTweenFlow : public AbstractGoTweenCollection
{
    ZORVA_SCRIPT_CLASS(GoTweenFlow, AbstractGoTweenCollection, "", "GoTweenFlow")
  public:
    // A new flow, paused, in the runner.
    static GoTweenFlow* Create();

    // The item list stays sorted by start time.
    GoTweenFlow* Insert(float startTime, AbstractGoTween* tween);
    GoTweenFlow* SetId(int32_t value);
    GoTweenFlow* SetIterations(int32_t count);
    GoTweenFlow* SetIterations(int32_t count, GoLoopMode mode);
    GoTweenFlow* SetUpdatePass(GoUpdatePass pass);

    static void DeclareScriptMembers(scripthost::ClassBuilder<GoTweenFlow>& c);
};

void DeclareTweenCollectionScriptClasses(scripthost::ModuleBuilder& m);
