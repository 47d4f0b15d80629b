#pragma once
// What the materials do when shaders change under them, until the material lands: after every shader was
// parsed again (or shaders switched to the error shader) each live material drops the per-pass data it cached
// of its shader, and after a full reparse recomputes its property hashes. The default does nothing.

class MaterialReloadStandIn
{
  public:
    virtual ~MaterialReloadStandIn() = default;
    virtual void DropCachedPassData() {}
    virtual void RecomputePropertyHashes() {}
};

// The installed one (one doing nothing until the materials install theirs); null restores that.
MaterialReloadStandIn& GetMaterialReloadStandIn();
void SetMaterialReloadStandIn(MaterialReloadStandIn* materials);
