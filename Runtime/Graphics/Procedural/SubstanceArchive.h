#pragma once
// SubstanceArchive (class 184): a procedural package asset. It holds the package bytes (the kit's package blob,
// Platform/ProceduralKit/ProceduralPackage.h) that procedural materials link, the bookkeeping of the link run
// in progress (whether the package was pushed and the prototypes that used it), and a cache of linked programs
// per prototype name for materials that share their link (SharedLinkedData).
//
// Serialized form: the name, then "m_PackageData" (bytes, aligned). The pushed state and the cache are run-time
// only. The run-time members are used by the linker under the procedural input mutex (one run at a time).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/NamedObject.h"

#include <cstdint>

class SubstanceArchive : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SubstanceArchive() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<SubstanceArchive>(); }
    // Procedural packages are assets.
    bool QueryClassFlag() const override { return true; }

    const uint8_t* GetPackageBytes() const { return m_PackageData.empty() ? nullptr : m_PackageData.data(); }
    size_t GetPackageSize() const { return m_PackageData.size(); }
    void SetPackageData(const uint8_t* bytes, size_t size) { m_PackageData.assign(bytes, bytes + size); }

    // --- The link run in progress -----------------------------------------------------------------------------
    bool m_Pushed = false;
    core::set<core::string> m_PushedPrototypes;

    // --- Linked programs per prototype --------------------------------------------------------------------------
    bool HasLinkedData(const core::string& prototype) const { return m_LinkedData.count(prototype) != 0; }
    // The cached bytes of a prototype that HasLinkedData answers for; null otherwise.
    const uint8_t* GetLinkedData(const core::string& prototype) const;
    // Copies count bytes into the cache under the name; false (with a warning) when the name is cached already
    // or the copy cannot be allocated.
    bool SaveLinkedData(const core::string& prototype, const uint8_t* bytes, size_t count);
    // True when the bytes are one of the cache's copies (the linker never frees those).
    bool IsCachedLinkedData(const uint8_t* bytes) const;

  private:
    core::vector<uint8_t> m_PackageData;
    core::map<core::string, uint8_t*> m_LinkedData; // 32-byte aligned copies under kMemSubstance
};

template <class TransferFunction> void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
}
