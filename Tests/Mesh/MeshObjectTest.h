#pragma once
// A fixture of the mesh tests that make meshes: the object module with the mesh's classes registered for each
// test, and every mesh made (or handed to Keep) destroyed after it.

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Support/TestClassRegistration.h"

#include <gtest/gtest.h>

#include <vector>

class MeshObjectTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModuleWithClasses(
            {ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>()});
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        CleanupObjectModule();
    }
    Mesh& NewMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        return *mesh;
    }

    std::vector<Object*> m_Objects;
};
