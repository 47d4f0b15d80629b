/*
 * Passes on the mesh's class ID and registration callback, with the three remaining arguments
 * null.
 */
#include "Runtime/Mesh/MeshClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Mesh/Mesh.h"

void ProvideMeshClassRegistrations()
{
    ProvideClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
}
