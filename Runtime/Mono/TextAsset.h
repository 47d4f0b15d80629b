#pragma once
// TextAsset (class 49): a block of text or binary data from the game's data files, read by scripts as a
// string or as bytes. The base of the script asset (MonoScript) and of the shader assets, which reuse its
// storage and its text setters.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/NamedObject.h"

class TextAsset : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(TextAsset, NamedObject, 49, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit TextAsset(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~TextAsset() override;

    // Transfer body: the named-object part, then "m_Script" and "m_PathName" (each a 32-bit length, the
    // bytes and alignment to 4). Neither holds a reference.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<TextAsset>(); }

    // Stores the text. Unless binary, text that a script string cannot hold (not valid UTF-8) keeps only
    // its bytes 0..126, so scripts read what is left instead of nothing. Always true.
    virtual bool SetScriptText(const core::string& text, bool binary);
    virtual bool SetScriptText(const core::string& text) { return SetScriptText(text, false); }
    // The text's name as the asset's kind gives it: the object's name here; a shader answers the name at the
    // head of its source.
    virtual core::string GetNameText() const { return core::string(GetName()); }
    // Empty for plain text assets; the script asset answers its class name.
    virtual core::string GetScriptClassName() const { return core::string(); }

    const core::string& GetScriptText() const { return m_Script; }
    const core::string& GetPathName() const { return m_PathName; }
    void SetPathName(const core::string& pathName) { m_PathName = pathName; }

  protected:
    core::string m_PathName;
    core::string m_Script; // any bytes, zeros included
};

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_PathName, "m_PathName");
}
