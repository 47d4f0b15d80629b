// ContentBuilder <Data folder>: writes the game's Data folder (see ContentBuilder.h), then the bundle's own
// files into the folder that holds it (see BundleContent.h), then the engine samples beside the bundle, in
// "Samples/<Name>.app" (see Samples/SampleBundle.h). Exit status 0 when every
// file was written, 1 on failure (the reason goes to standard error), 2 for a wrong command line (an unknown
// option included; see ContentBuilderCommandLine.h).

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/DataFolderManifest.h"
#include "Tools/ContentBuilder/BundleContent.h"
#include "Tools/ContentBuilder/ContentBuilder.h"
#include "Tools/ContentBuilder/ContentBuilderCommandLine.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    const char* program = argc > 0 ? argv[0] : "ContentBuilder";
    const ContentBuilderCommandLine command = ParseContentBuilderCommandLine(argc, argv);
    if (command.action == ContentBuilderCommandLine::Action::kUsage)
    {
        std::fputs(ContentBuilderUsage(program).c_str(), stdout);
        return 0;
    }
    if (command.action == ContentBuilderCommandLine::Action::kRefuse)
    {
        std::fprintf(stderr, "ContentBuilder: %s\n%s", command.problem.c_str(), ContentBuilderUsage(program).c_str());
        return 2;
    }
    if (command.action == ContentBuilderCommandLine::Action::kCheck)
    {
        std::string problem;
        const DataManifestCheck check = CheckDataFolderManifest(command.folder, &problem);
        if (check == DataManifestCheck::kIntact)
            return 0;
        std::fprintf(stderr, "ContentBuilder: %s\n",
                     check == DataManifestCheck::kNoManifest ? "the Data folder has no manifest" : problem.c_str());
        return 1;
    }
    StartRuntime();
    core::string error;
    bool built = BuildDataFolder(command.folder.c_str(), &error);
    // The bundle is the folder that holds the Data folder.
    if (built)
    {
        const std::filesystem::path data = std::filesystem::absolute(command.folder.c_str()).lexically_normal();
        const std::filesystem::path bundle =
            data.has_filename() ? data.parent_path() : data.parent_path().parent_path();
        built = WriteBundleFiles(bundle.string().c_str(), &error) &&
                BuildSampleBundles((bundle.parent_path() / "Samples").string().c_str(), &error);
    }
    StopRuntime();
    if (!built)
    {
        std::fprintf(stderr, "ContentBuilder: %s\n", error.c_str());
        return 1;
    }
    std::printf("Data folder written: %s\n", command.folder.c_str());
    return 0;
}
