/*
 * Creates content objects on the script host's heap and manages four shared ones, the empty
 * content and three temporaries. The Create forms allocate an object and then run the matching
 * Construct, the same code scripts reach as constructors. Getters and setters of the shared
 * objects go through MakeStatics first, since the host may have cleared them. ClearTemps then
 * drops what the temporaries refer to, so a texture or text is not held past its use.
 */
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace ZorvaEngine
{
namespace
{
// Allocation alone does not run a Construct overload, so the Create functions call one before they
// hand the object out.
GUIContent* NewContentObject()
{
    return static_cast<GUIContent*>(scripthost::Heap::NewObject(&scripthost::ClassOf<GUIContent>()));
}

// The script host's string hash: h = 31 h + c over the UTF-16 units, wrapping.
int32_t HostStringHash(const scripthost::ManagedString& text)
{
    // Unsigned arithmetic makes the wrap-around well defined. Shifting by 5 and subtracting gives
    // 31 times the hash: "ab" goes from 97 to 97 * 31 + 98 = 3105.
    uint32_t hash = 0;
    for (const char16_t c : text.text)
        hash = (hash << 5) - hash + static_cast<uint32_t>(c);
    return static_cast<int32_t>(hash);
}
} // namespace

GUIContent* GUIContent::s_None = nullptr;
GUIContent* GUIContent::s_Text = nullptr;
GUIContent* GUIContent::s_Image = nullptr;
GUIContent* GUIContent::s_TextImage = nullptr;

void GUIContent::Construct()
{
    m_Text = scripthost::NewEmptyString();
    m_Image = nullptr;
    m_Tooltip = scripthost::NewEmptyString();
}

void GUIContent::Construct(scripthost::ManagedString* text)
{
    Construct();
    // A null text replaces the empty string set just above, so m_Text can be null later; TextHash
    // and ClearTemps both allow for that.
    m_Text = text;
}

void GUIContent::Construct(Texture* image)
{
    Construct();
    m_Image = image;
}

// Copies references, not the objects behind them: both contents then share one text, image and
// tooltip, while later changes to the fields of one do not show in the other.
void GUIContent::Construct(GUIContent* other)
{
    Construct();
    if (other == nullptr)
        return;
    m_Text = other->m_Text;
    m_Image = other->m_Image;
    m_Tooltip = other->m_Tooltip;
}

GUIContent* GUIContent::Create()
{
    GUIContent* content = NewContentObject();
    content->Construct();
    return content;
}
GUIContent* GUIContent::Create(scripthost::ManagedString* text)
{
    GUIContent* content = NewContentObject();
    content->Construct(text);
    return content;
}
GUIContent* GUIContent::Create(Texture* image)
{
    GUIContent* content = NewContentObject();
    content->Construct(image);
    return content;
}
GUIContent* GUIContent::Create(GUIContent* other)
{
    GUIContent* content = NewContentObject();
    content->Construct(other);
    return content;
}

int32_t GUIContent::TextHash()
{
    if (m_Text == nullptr || m_Text->GetLength() == 0)
        return 0;
    // The product is taken unsigned so that overflow wraps. For "ab" it is 3105 * 37 = 114885.
    return static_cast<int32_t>(static_cast<uint32_t>(HostStringHash(*m_Text)) * 37u);
}

// The host clears static fields when it stops, so each is made again on the next first use.
void GUIContent::MakeStatics()
{
    // The four are tested one by one, so a field that still holds its object keeps it, and callers
    // may compare the empty content by identity.
    if (s_None == nullptr)
        s_None = Create();
    if (s_Text == nullptr)
        s_Text = Create();
    if (s_Image == nullptr)
        s_Image = Create();
    if (s_TextImage == nullptr)
        s_TextImage = Create();
}

GUIContent* GUIContent::get_none()
{
    MakeStatics();
    return s_None;
}

GUIContent* GUIContent::TempText(scripthost::ManagedString* text)
{
    MakeStatics();
    s_Text->m_Text = text;
    return s_Text;
}

GUIContent* GUIContent::TempImage(Texture* image)
{
    MakeStatics();
    s_Image->m_Image = image;
    return s_Image;
}

GUIContent* GUIContent::TempTextImage(scripthost::ManagedString* text, Texture* image)
{
    MakeStatics();
    s_TextImage->m_Text = text;
    s_TextImage->m_Image = image;
    return s_TextImage;
}

namespace
{
// An empty text: the one held when it is empty already (texts never change), else a new one. Every GUI pass
// ends by clearing the temporaries, so a pass that used none allocates nothing.
scripthost::ManagedString* EmptiedText(scripthost::ManagedString* text)
{
    return text != nullptr && text->GetLength() == 0 ? text : scripthost::NewEmptyString();
}
} // namespace

void GUIContent::ClearTemps()
{
    // Needed even when clearing: after a host restart the fields are null and the lines below
    // would dereference them.
    MakeStatics();
    s_Text->m_Text = EmptiedText(s_Text->m_Text);
    s_Image->m_Image = nullptr;
    s_TextImage->m_Text = EmptiedText(s_TextImage->m_Text);
    s_TextImage->m_Image = nullptr;
}

scripthost::ArrayOf<GUIContent*>* GUIContent::ContentsFromTexts(scripthost::ArrayOf<scripthost::ManagedString*>* texts)
{
    const int32_t count = texts != nullptr ? texts->GetLength() : 0;
    auto* contents = scripthost::NewArrayOf<GUIContent*>(&scripthost::ClassOf<GUIContent>(), count);
    // Elements get contents of their own. The shared temporary would not do here, since all
    // entries would then be one object showing the last text.
    for (int32_t i = 0; i < count; ++i)
        (*contents)[i] = Create((*texts)[i]);
    return contents;
}

scripthost::ArrayOf<GUIContent*>* GUIContent::ContentsFromImages(scripthost::ArrayOf<Texture*>* images)
{
    const int32_t count = images != nullptr ? images->GetLength() : 0;
    auto* contents = scripthost::NewArrayOf<GUIContent*>(&scripthost::ClassOf<GUIContent>(), count);
    for (int32_t i = 0; i < count; ++i)
        (*contents)[i] = Create((*images)[i]);
    return contents;
}

void GUIContent::DeclareScriptMembers(scripthost::ClassBuilder<GUIContent>& c)
{
    using C = GUIContent;
    // The overloaded constructors need the casts to pick one function; they share the name ".ctor"
    // and differ by parameter. Declaring the static pointers as fields ties them to the host,
    // which keeps their objects alive and clears them when it stops.
    c.Field<&C::m_Text>("m_Text", scripthost::kFieldPrivate)
        .Field<&C::m_Image>("m_Image", scripthost::kFieldPrivate)
        .Field<&C::m_Tooltip>("m_Tooltip", scripthost::kFieldPrivate)
        .Field<&C::s_None>("none")
        .Field<&C::s_Text>("s_Text", scripthost::kFieldPrivate)
        .Field<&C::s_Image>("s_Image", scripthost::kFieldPrivate)
        .Field<&C::s_TextImage>("s_TextImage", scripthost::kFieldPrivate)
        .Method<static_cast<void (C::*)()>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(scripthost::ManagedString*)>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(Texture*)>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(GUIContent*)>(&C::Construct)>(".ctor")
        .Method<&C::get_text>("get_text")
        .Method<&C::set_text>("set_text")
        .Method<&C::get_image>("get_image")
        .Method<&C::get_tooltip>("get_tooltip")
        .Method<&C::TextHash>("TextHash")
        .Method<&C::get_none>("get_none")
        .Method<&C::TempText>("TempText")
        .Method<&C::TempImage>("TempImage")
        .Method<&C::TempTextImage>("TempTextImage")
        .Method<&C::ClearTemps>("ClearTemps")
        .Method<&C::ContentsFromTexts>("ContentsFromTexts")
        .Method<&C::ContentsFromImages>("ContentsFromImages");
}
} // namespace ZorvaEngine
