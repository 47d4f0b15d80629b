#pragma once
// GoalPanelView: what the goal tracker asks of the goal list panel it is given (show it, hide it). The panel
// is a front-end behaviour above the goals; it offers this view, and the tracker reaches it through its
// configured reference. A reference to a behaviour that does not offer it is ignored.

class GoalPanelView
{
  public:
    virtual ~GoalPanelView() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};
