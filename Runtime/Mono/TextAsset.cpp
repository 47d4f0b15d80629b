#include "Runtime/Mono/TextAsset.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

TextAsset::TextAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

TextAsset::~TextAsset() = default;

bool TextAsset::SetScriptText(const core::string& text, bool binary)
{
    m_Script = text;
    if (!binary && !scripthost::IsValidUtf8(std::string_view(m_Script.data(), m_Script.size())))
    {
        core::string kept;
        kept.reserve(text.size());
        for (const char c : text)
            if (static_cast<unsigned char>(c) <= 126)
                kept.push_back(c);
        m_Script = kept;
    }
    return true;
}

ZORVA_DEFINE_OBJECT_TRANSFERS(TextAsset)
