/*
 * Drives the loading of a terrain's databases and tells its users of changes. The work is split by
 * thread: the off-thread step blends and packs without uploading, and the main-thread step
 * finishes that or does everything itself.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Terrain/TerrainMath.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(TerrainData)

TerrainData::TerrainData(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase),
      m_Heightmap(this)
{
}

// Sent from the destructor body, while the heightmap and databases still exist, so receivers such
// as TerrainCollider can still unlink from them.
TerrainData::~TerrainData()
{
    SendChangedToUsers(kTerrainDataDestroyed);
    m_Users.clear();
}

void TerrainData::AddUser(GameObject* user)
{
    if (user != nullptr)
        m_Users.insert(user->GetInstanceID());
}

void TerrainData::RemoveUser(GameObject* user)
{
    if (user != nullptr)
        m_Users.erase(user->GetInstanceID());
}

void TerrainData::SendChangedToUsers(int32_t flags)
{
    // A receiver may add or remove users: walk a copy.
    const core::vector<int> users(m_Users.begin(), m_Users.end());
    for (int instanceID : users)
    {
        // Resolved only when its turn comes, because an earlier receiver may have destroyed this
        // user.
        Object* object = ResolveInstanceID(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(GameObject::kClassID))
            continue;
        MessageData data(kMessageKindInt, flags);
        static_cast<GameObject*>(object)->SendMessage(kTerrainChanged, data);
    }
}

void TerrainData::AwakeAfterLoadOffThread()
{
    // Set only around the blend, so later lookups on the main thread resolve normally.
    m_SplatDatabase.SetResolvingOffMainThread(true);
    m_SplatDatabase.GenerateBaseMap(false);
    m_SplatDatabase.SetResolvingOffMainThread(false);
    m_DetailDatabase.MarkDirty();
    m_DetailDatabase.BuildPreloadedAtlas();
}

void TerrainData::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    const bool loadedThreaded = (awakeMode & kAwakeModeLoadedThreaded) != 0;
    m_SplatDatabase.EnsureAlphaTextures(awakeMode);
    m_DetailDatabase.MarkDirty();
    if (loadedThreaded)
        m_DetailDatabase.RefreshIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    SendChangedToUsers(kTerrainDataReloaded);
    m_Heightmap.AwakeAfterLoad();
    // A base map blended by the loader only needs its upload. Otherwise it is generated now, after
    // EnsureAlphaTextures has supplied missing alpha textures and set the dirty mark.
    if (loadedThreaded && m_SplatDatabase.GetBaseMap() != nullptr)
        m_SplatDatabase.UploadBaseMap();
    else
        m_SplatDatabase.GenerateBaseMapIfDirty();
}

void TerrainData::CheckConsistency()
{
    m_TreeDatabase.ValidateTrees();
}
