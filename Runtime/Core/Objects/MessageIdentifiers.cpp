/*
 * Defines the engine's message records as global objects whose constructors append them to the
 * definition list. The arguments are the message name, the option bits, the parameter kind and an
 * optional script type name. Every ID starts at -1 and is filled in by NumberMessages, so it must
 * not be read as an index before that. Because IDs are ranks of the sorted names, adding or
 * renaming a numbered message can shift the IDs of others; take an ID from its record instead of
 * writing it as a number.
 */
#include "Runtime/Core/Objects/MessageIdentifiers.h"

// Defined in one unit, in this order, so the definition list holds them in definition order (static
// initialisation runs in declaration order within a unit). Class-ID parameter kinds: Collider 56,
// Collider2D 53, GameObject 1, Mesh 43, Component 2, Rigidbody2D 50.

MessageIdentifier kEnterTrigger("OnTriggerEnter", 1, 56, nullptr);
MessageIdentifier kExitTrigger("OnTriggerExit", 1, 56, nullptr);
MessageIdentifier kStayTrigger("OnTriggerStay", 1, 56, nullptr);
MessageIdentifier kEnterContact("OnCollisionEnter", 1, kMessageParameterCollision, nullptr);
MessageIdentifier kExitContact("OnCollisionExit", 1, kMessageParameterCollision, nullptr);
MessageIdentifier kStayContact("OnCollisionStay", 1, kMessageParameterCollision, nullptr);
// The 2D messages have names and IDs of their own, so a handler registered for "OnCollisionEnter"
// does not receive "OnCollisionEnter2D". Their collision kind differs too, and a handler's kind
// must match for its matrix bit to be set.
MessageIdentifier kEnterContact2D("OnCollisionEnter2D", 1, kMessageParameterCollision2D, nullptr);
MessageIdentifier kExitContact2D("OnCollisionExit2D", 1, kMessageParameterCollision2D, nullptr);
MessageIdentifier kStayContact2D("OnCollisionStay2D", 1, kMessageParameterCollision2D, nullptr);
MessageIdentifier kEnterTrigger2D("OnTriggerEnter2D", 1, 53, nullptr);
MessageIdentifier kExitTrigger2D("OnTriggerExit2D", 1, 53, nullptr);
MessageIdentifier kStayTrigger2D("OnTriggerStay2D", 1, 53, nullptr);
// The sender stores a signed integer in the message value; 7 arrives in the script as 7.0.
MessageIdentifier kJointBreak("OnJointBreak", 1, kMessageParameterFloat, nullptr);
// Options 0 still gives the message an ID and a matrix row, so engine classes can handle it, but
// script components do not get it.
MessageIdentifier kTransformChanged("OnTransformChanged", 0, kMessageParameterInt, nullptr);
// The two ones differ in meaning: the first is the kSendToScripts bit, the second the class ID of
// GameObject as parameter kind.
MessageIdentifier kParticleCollisionEvent("OnParticleCollision", 1, 1, nullptr);
MessageIdentifier kDidModifyMeshValidity("OnDidModifyMeshValidity", 0, kMessageParameterNone, nullptr);
// Sorting and look-up by name use the string "OnDidModifyMeshDelete", not the name of the
// variable.
MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", 0, 43, nullptr);
MessageIdentifier kDidModifyBounds("OnDidModifyMeshBounds", 0, kMessageParameterNone, nullptr);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", 0, kMessageParameterNone, nullptr);
MessageIdentifier kLayerChanged("OnLayersChanged", 0, kMessageParameterNone, nullptr);
// Option bit 2 keeps this message at ID -1. RegisterHandler ignores such an ID and
// HasMessageCallback answers false for it, so it cannot be delivered through the handler table.
MessageIdentifier kDestroyedComponent("OnDestroyedComponent", 2, kMessageParameterNone, nullptr);
// Here the 2 is in the parameter position and means class ID Component, not the kNotNumbered
// option.
MessageIdentifier kDidAddComponent("OnDidAddComponent", 0, 2, nullptr);
MessageIdentifier kBecameVisible("OnBecameVisible", 1, kMessageParameterNone, nullptr);
MessageIdentifier kBecameInvisible("OnBecameInvisible", 1, kMessageParameterNone, nullptr);
// Options 5 is 1 + 4: delivered to script components, except disabled ones.
MessageIdentifier kWillRenderObject("OnWillRenderObject", 5, kMessageParameterNone, nullptr);
MessageIdentifier kPreCull("OnPreCull", 5, kMessageParameterNone, nullptr);
MessageIdentifier kPostRender("OnPostRender", 5, kMessageParameterNone, nullptr);
MessageIdentifier kPreRender("OnPreRender", 5, kMessageParameterNone, nullptr);
// With this kind the argument travels in MessageData::scriptObject, which the sender has to fill.
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", 1, kMessageParameterScriptObject, nullptr);
MessageIdentifier kAnimatorMove("OnAnimatorMove", 5, kMessageParameterNone, nullptr);
// Engine-side companion of "OnAnimatorMove": the script bit is clear, and its root motion kind is
// not delivered to scripts.
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, kMessageParameterRootMotion, nullptr);
MessageIdentifier kAnimatorIK("OnAnimatorIK", 5, kMessageParameterInt, nullptr);
// Definition order does not decide the ID: this name sorts before all the others here, since "F"
// precedes "O", "R" and "S" in byte order.
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", 0, kMessageParameterNone, nullptr);
MessageIdentifier kRecreateRigidBodyDependencies2D("RecreateRigidBodyDependencies2D", 0, 50, nullptr);
// The value is sent as a plain integer; the last argument names the engine script type that the
// script method's parameter has instead of an int.
MessageIdentifier kServerInitialized("OnServerInitialized", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kPlayerConnected("OnPlayerConnected", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kConnectedToServer("OnConnectedToServer", 1, kMessageParameterNone, nullptr);
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", 1, kMessageParameterInt, "NetworkDisconnection");
MessageIdentifier kFailedToConnect("OnFailedToConnect", 1, kMessageParameterInt, "NetworkConnectionError");
MessageIdentifier kFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", 1, kMessageParameterInt,
                                                 "NetworkConnectionError");
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", 1, kMessageParameterInt,
                                                "NetworkDisconnection");
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", 1, kMessageParameterInt, "MasterServerEvent");
MessageIdentifier kLevelWasLoaded("OnLevelWasLoaded", 1, kMessageParameterInt, nullptr);
MessageIdentifier kPlayerPause("OnApplicationPause", 1, kMessageParameterBool, nullptr);
MessageIdentifier kPlayerFocus("OnApplicationFocus", 1, kMessageParameterBool, nullptr);
MessageIdentifier kPlayerQuit("OnApplicationQuit", 1, kMessageParameterNone, nullptr);
MessageIdentifier kTerrainChanged("OnTerrainChanged", 1, kMessageParameterInt, "TerrainChangedFlags");
MessageIdentifier kSetLightmapIndex("SetLightmapIndex", 1, kMessageParameterInt, nullptr);
MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex", 1, kMessageParameterInt, nullptr);
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", 0, kMessageParameterNone, nullptr);
MessageIdentifier kDidModifyMotion("OnDidModifyMotion", 0, kMessageParameterNone, nullptr);
// Bit 4 without bit 1 leaves the message out of script delivery, in line with its velocity kind.
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", 4, kMessageParameterVelocity, nullptr);
MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar", 0, kMessageParameterNone, nullptr);
MessageIdentifier kRectTransformRemoved("OnRectTransformRemoved", 1, kMessageParameterNone, nullptr);
MessageIdentifier kRectTransformDimensionsChange("OnRectTransformDimensionsChange", 1, kMessageParameterNone, nullptr);

// Referenced by the numbering so that every program that numbers messages links these definitions.
void LinkEngineMessageIdentifiers() {}
