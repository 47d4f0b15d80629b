#pragma once
// The built-in resource manager: names the objects of the engine's default resource file (the shaders the
// renderer needs, the default font, primitive meshes, the default GUI skin, a few scripts), so that engine
// code asks for "Internal-ErrorShader.shader" of class Shader instead of a file and object ID.
//
// The table is filled once, by the graphics half of the engine start (InitializeResources), from the fixed
// list of (local identifier, name, class name) rows; each row's instance ID comes from the persistent manager
// for ("Library/zorva default resources", local identifier), so the object itself loads on first use.
// Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class Object;

// The path under which the persistent manager knows the default resource file.
constexpr const char* kDefaultResourcesPath = "Library/zorva default resources";

class BuiltinResourceManager
{
  public:
    struct Resource
    {
        core::string name;    // the resource's file name ("Arial.ttf")
        int32_t classID = -1; // from the class name at registration; -1 when the class is not registered
        int32_t localIdentifier = 0;
        int32_t instanceID = 0;
    };

    // Sets the resource file path and the allow-all flag, registers every row of the table, then sorts the
    // table by (name byte-wise, class ID).
    void InitializeResources();
    // Appends one entry (unsorted; InitializeResources sorts).
    void RegisterResource(int32_t localIdentifier, const char* name, const char* className);

    // The object of exactly this name and class, loaded on first use and checked to derive from the class.
    // Before the table is filled only "Internal-Halo.shader", "Internal-GUITexture.shader" and
    // "Normal-Diffuse.shader" are served (anything else: null, silently). A missing entry, an object that
    // fails to load or is of another class is reported ("The resource <name> could not be loaded from the
    // resource file!") and gives null.
    Object* GetResource(int classID, const core::string& name);

    bool AllowsAllResources() const { return m_AllowAll; }
    const core::string& GetResourcePath() const { return m_ResourcePath; }
    const core::vector<Resource>& GetResources() const { return m_Resources; }

  private:
    core::string m_ResourcePath;
    bool m_AllowAll = false;
    core::vector<Resource> m_Resources;
};

// The global instance: made empty (allow-all clear) by a runtime initialiser, destroyed by its clean-up.
BuiltinResourceManager& GetBuiltinResourceManager();
