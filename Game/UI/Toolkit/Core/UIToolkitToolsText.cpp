// The static tools' colour-text forwarders: the colour codes are UITextTools'.

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UITextTools.h"

namespace Toolkit
{
scripthost::ManagedString* UIToolkitTools::ColorToHexText(ZorvaEngine::Color c)
{
    return UITextTools::ColorToHex(c);
}

ZorvaEngine::Color UIToolkitTools::HexTextToColor(scripthost::ManagedString* text, int32_t offset)
{
    return UITextTools::HexToColor(text, offset);
}

scripthost::ManagedString* UIToolkitTools::RemoveColorCodes(scripthost::ManagedString* text)
{
    return UITextTools::RemoveCodes(text);
}
} // namespace Toolkit
