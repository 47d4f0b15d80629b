#include "Runtime/Serialize/Player/LevelLightmaps.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"

namespace
{
constexpr int kMonoScriptClassID = 115;

// The level integration hands over only objects of the classes it asks about (LightmapSettings 157,
// Renderer 25, MonoBehaviour 114), so the casts below hold.
class EngineLevelLightmaps final : public ILevelLightmaps
{
  public:
    int GetLightmapsMode(Object& settings) override { return Settings(settings).m_LightmapsMode; }
    int GetLightmapCount(Object& settings) override { return static_cast<int>(Settings(settings).m_Lightmaps.size()); }
    void AppendLightmaps(Object& current, Object& loaded) override
    {
        Settings(current).AppendLightmaps(Settings(loaded).m_Lightmaps);
    }
    uint8_t GetLightmapIndex(Object& renderer) override { return static_cast<Renderer&>(renderer).GetLightmapIndex(); }
    void SetLightmapIndex(Object& renderer, uint8_t index) override
    {
        static_cast<Renderer&>(renderer).SetLightmapIndex(index);
    }
    bool IsTerrainScript(Object& scriptComponent) override
    {
        const int script = static_cast<MonoBehaviour&>(scriptComponent).GetScriptInstanceID();
        if (script == 0)
            return false;
        // By the built-in table's instance ID: nothing is loaded (or reported) for scenes without a terrain.
        for (const BuiltinResourceManager::Resource& resource : GetBuiltinResourceManager().GetResources())
            if (resource.classID == kMonoScriptClassID && resource.name == "Terrain")
                return resource.instanceID == script;
        return false;
    }

  private:
    static LightmapSettings& Settings(Object& object) { return static_cast<LightmapSettings&>(object); }
};
} // namespace

ILevelLightmaps& GetEngineLevelLightmaps()
{
    static EngineLevelLightmaps s_Lightmaps;
    return s_Lightmaps;
}
