#pragma once
// BundleReference: the handle of one optional-content bundle. For now it carries the bundle's name and the
// load the quality settings call (assets of the bundle from the resources, by quality variant); opening,
// downloading and applying bundles come with the bundle manager.

#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

class BundleReference : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BundleReference, scripthost::ManagedObject, "", "BundleReference")
  public:
    // The bundle's name (its object name), the first folder of its assets in the resources.
    scripthost::ManagedString* bundleName = nullptr;

    static BundleReference* Create(scripthost::ManagedString* bundleName);
    // The asset of that name and class in the standard or high-quality variant, from the resources under
    // the bundle's name and the variant's folder; null when there is none.
    ZorvaEngine::Object* LoadForQuality(scripthost::ManagedString* assetName, const scripthost::HostClass* klass,
                                        bool hiRes);

    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleReference>& c);
};
