#pragma once
// OffMeshLink (class 191): connects two points of the navigation mesh that no walkable surface joins (a jump,
// a ladder), between the positions of two Transforms. A baked link names a stored connection of a tile
// (m_DtPolyRef) and only sets its user ID, cost and activation. A dynamic link (no baked reference, or
// following its transforms) is registered with the navigation manager, which keeps a run-time connection of
// the tile store between the two transforms and re-creates it when they move, when tiles are replaced or when
// a mesh is loaded. Every failure is silent: the link is then simply without a connection.

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Navigation/NavTileStore.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

class OffMeshLink : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour, 191, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~OffMeshLink() override;

    void Reset() override {}
    void ResetFromContext() override {}
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    dtPolyRef AddRuntimeLink();
    void RemoveRuntimeLink(bool unregister);
    void RebuildRuntimeLink();
    bool EndPointsMoved() const;
    // The manager's per-frame call.
    void Update() override;
    // After carving or a load: no connection, to be made again. On unload: only forget the connection.
    void ResetLink();
    void Clear() { m_RuntimeRef = 0; }

    dtPolyRef GetRuntimeRef() const { return m_RuntimeRef; }
    bool IsDirty() const { return m_Dirty; }
    int& RegistryIndex() { return m_RegistryIndex; }
    int GetRegistryIndex() const { return m_RegistryIndex; }
    bool IsDynamic() const { return m_DtPolyRef == 0 || m_AutoUpdatePositions; }

    static void RegisterClass() { RegisterObjectClass<OffMeshLink>(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", 1);
        transfer.Transfer(m_CostOverride, "m_CostOverride");
        transfer.Align();
        transfer.Transfer(m_BiDirectional, "m_BiDirectional");
        transfer.Transfer(m_Activated, "m_Activated");
        transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
    }

    uint32_t m_NavMeshLayer = 0;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_DtPolyRef = 0;
    float m_CostOverride = -1.0f; // negative: the layer's cost
    bool m_BiDirectional = true;
    bool m_Activated = true;
    bool m_AutoUpdatePositions = false;

  private:
    void Register();

    dtPolyRef m_RuntimeRef = 0;
    int m_RegistryIndex = -1;
    bool m_Dirty = false;
};
