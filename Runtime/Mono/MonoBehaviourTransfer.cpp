// The serialized form of the script component: the behaviour's fields, m_Script, m_Name (aligned to 4),
// then the script instance's own fields through the script-field back ends. The order is the contract with
// stored data. A reader that finds another script than the one the component has rebuilds the instance
// first, so the script fields are always read into an instance of the class the stream names; without an
// instance the stream ends after m_Name.

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"

namespace
{
// The core classes the script-field back ends need; empty without a runtime manager.
ScriptFieldCoreClasses ScriptFieldClasses()
{
    ScriptFieldCoreClasses classes;
    if (MonoManager* manager = GetMonoManagerPtr())
        FillScriptFieldCoreClasses(classes, *manager);
    return classes;
}
} // namespace

template <class TransferFunction> void MonoBehaviour::TransferEngineFields(TransferFunction& transfer, int32_t& script)
{
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> reference(script);
    transfer.Transfer(reference, "m_Script");
    script = reference.GetInstanceID();
    transfer.Transfer(m_Name, "m_Name", 1);
    transfer.Align();
}

void MonoBehaviour::TransferWrite(BinaryWriteTransfer& transfer)
{
    int32_t script = m_Script;
    TransferEngineFields(transfer, script);
    if (ScriptingObjectPtr instance = GetInstance())
        TransferScriptFields(transfer, instance, GetScriptingClass(), m_ScriptCache, ScriptFieldClasses());
}

void MonoBehaviour::TransferRead(BinaryReadTransfer& transfer)
{
    int32_t script = m_Script;
    TransferEngineFields(transfer, script);
    SetScript(script);
    if (ScriptingObjectPtr instance = GetInstance())
        TransferScriptFields(transfer, instance, GetScriptingClass(), m_ScriptCache, ScriptFieldClasses());
}

void MonoBehaviour::TransferRemapReferences(PPtrRemapTransfer& transfer)
{
    int32_t script = m_Script;
    TransferEngineFields(transfer, script);
    // The remap transfer stores the new ID only when it writes back.
    if (script != m_Script)
        SetScript(script);
    if (ScriptingObjectPtr instance = GetInstance())
        TransferScriptFields(transfer, instance, GetScriptingClass(), m_ScriptCache, ScriptFieldClasses());
}

void MonoBehaviour::TransferTypeTree(TypeTreeBuilder& transfer)
{
    transfer.BeginField("Base", GetClassStringStatic(), this, 0);
    int32_t script = m_Script;
    TransferEngineFields(transfer, script);
    if (ScriptingObjectPtr instance = GetInstance())
        TransferScriptFields(transfer, instance, GetScriptingClass(), m_ScriptCache, ScriptFieldClasses());
    transfer.EndField();
}
