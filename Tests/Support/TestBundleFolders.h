#pragma once
// The application folders of a test's own bundle: everything lives below one folder the test makes, so
// nothing touches the user's real folders ("<bundle>/Documents", "<bundle>/Caches", "<bundle>/Library").

#include "Platform/Core/ApplicationFolders.h"

#include <string>

class TestBundleFolders : public ApplicationFolderProvider
{
  public:
    std::string bundle;
    std::string GetDocumentsFolder() const override { return bundle + "/Documents"; }
    std::string GetCachesFolder() const override { return bundle + "/Caches"; }
    std::string GetLibraryFolder() const override { return bundle + "/Library"; }
    std::string GetBundleFolder() const override { return bundle; }
};
