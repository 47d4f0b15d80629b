#pragma once
// Front-end pieces the leaderboard panel uses until their screens land, with their own fields:
// - PictureListStandIn: the picture list of the front end (an array of textures by number), until it lands;
// - ModeTabStandIn: a tab of a mode row (its owner, two looks and its mode number), until the tab lands; a tap
//   switches its owner, here the leaderboard panel, to its mode.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class LeaderboardPanel;
namespace ZorvaEngine
{
class Texture2D;
}

class PictureListStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PictureListStandIn, ZorvaEngine::MonoBehaviour, "", "PictureListStandIn")
  public:
    scripthost::ArrayOf<ZorvaEngine::Texture2D*>* pictures = nullptr;

    // The picture at the index, or null past the end (a negative index too).
    ZorvaEngine::Texture2D* Get(int32_t index) const;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PictureListStandIn>& c);
};

class ModeTabStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ModeTabStandIn, ZorvaEngine::MonoBehaviour, "", "ModeTabStandIn")
  public:
    LeaderboardPanel* tabOwner = nullptr;
    ZorvaEngine::GameObject* selectedLook = nullptr;
    ZorvaEngine::GameObject* normalLook = nullptr;
    int32_t mode = 0;

    int32_t GetMode() const { return mode; }
    // The toolkit's click: the owner switches to this tab's mode (also when it is selected already).
    void OnActivated();
    void SetSelected(bool selected);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ModeTabStandIn>& c);
};

void DeclarePanelStandInScriptClasses(scripthost::ModuleBuilder& m);
