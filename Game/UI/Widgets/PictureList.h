#pragma once
// PictureList: a small list of textures by number, configured in the scene: the local pictures of the
// record screen, the next-score target's pictures by rank and the global leaderboard's portraits by row.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace ZorvaEngine
{
class Texture2D;
}

class PictureList : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PictureList, ZorvaEngine::MonoBehaviour, "", "PictureList")
  public:
    // ---- Serialized ----
    scripthost::ArrayOf<ZorvaEngine::Texture2D*>* pictures = nullptr;

    // The picture at the index; null at or past the end, for a negative index and without a list.
    ZorvaEngine::Texture2D* Get(int32_t index) const;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PictureList>& c);
};

void DeclarePictureListScriptClasses(scripthost::ModuleBuilder& m);
