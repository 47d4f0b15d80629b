/*
 * Stores the named sprite records that belong to one material and answers lookups by name, by
 * index and by filter text. Lookups go to ChainEnd, so an atlas with a redirect passes them to the
 * last atlas of its chain, while adding, sorting and converting records work on the atlas they are
 * called on. Old-format records are turned into current ones by ConvertLegacySprites once a lookup
 * finds the sprite list empty. A changed scale or redirect, or a replaced material, ends in
 * RefreshUsers, which makes linked widgets, fonts and labels drop their atlas or font and take it
 * back.
 */
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/SpriteLiterals.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/StringCompare.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <vector>

namespace Toolkit
{
namespace
{
using scripthost::ManagedList;
using scripthost::ManagedString;

bool IsEmptyText(const ManagedString* s)
{
    return s == nullptr || s->text.empty();
}
} // namespace

// ---- UISpriteData ------------------------------------------------------------------------------------------
UISpriteData* UISpriteData::Create()
{
    auto* data = static_cast<UISpriteData*>(scripthost::Heap::NewObject(&scripthost::ClassOf<UISpriteData>()));
    data->name = scripthost::NewStringFromUtf8(DefaultSpriteName);
    return data;
}

void UISpriteData::AssignRect(int32_t left, int32_t top, int32_t w, int32_t h)
{
    x = left;
    y = top;
    width = w;
    height = h;
}

// The arguments run left, bottom, right, top, as in AssignSlices, while the fields are declared
// left, right, top, bottom. All four are plain integers, so a swapped pair compiles without
// complaint.
void UISpriteData::AssignPadding(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    padLeft = left;
    padBottom = bottom;
    padRight = right;
    padTop = top;
}

void UISpriteData::AssignSlices(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    sliceLeft = left;
    sliceBottom = bottom;
    sliceRight = right;
    sliceTop = top;
}

// Copies the pointer to the name, so both records then refer to the same string object; the
// numbers are independent. A null source leaves this record unchanged.
void UISpriteData::CopyAll(UISpriteData* other)
{
    if (other == nullptr)
        return;
    name = other->name;
    AssignRect(other->x, other->y, other->width, other->height);
    CopySlices(other);
    AssignPadding(other->padLeft, other->padBottom, other->padRight, other->padTop);
}

void UISpriteData::CopySlices(UISpriteData* other)
{
    if (other != nullptr)
        AssignSlices(other->sliceLeft, other->sliceBottom, other->sliceRight, other->sliceTop);
}

void UISpriteData::DeclareScriptMembers(scripthost::ClassBuilder<UISpriteData>& c)
{
    using D = UISpriteData;
    c.Flags(scripthost::kClassSerializable)
        .Field<&D::name>("name")
        .Field<&D::x>("x")
        .Field<&D::y>("y")
        .Field<&D::width>("width")
        .Field<&D::height>("height")
        .Field<&D::sliceLeft>("sliceLeft")
        .Field<&D::sliceRight>("sliceRight")
        .Field<&D::sliceTop>("sliceTop")
        .Field<&D::sliceBottom>("sliceBottom")
        .Field<&D::padLeft>("padLeft")
        .Field<&D::padRight>("padRight")
        .Field<&D::padTop>("padTop")
        .Field<&D::padBottom>("padBottom");
}

UISpriteLegacySprite* UISpriteLegacySprite::Create()
{
    auto* data =
        static_cast<UISpriteLegacySprite*>(scripthost::Heap::NewObject(&scripthost::ClassOf<UISpriteLegacySprite>()));
    data->name = scripthost::NewStringFromUtf8(DefaultLegacySpriteName);
    return data;
}

void UISpriteLegacySprite::DeclareScriptMembers(scripthost::ClassBuilder<UISpriteLegacySprite>& c)
{
    using L = UISpriteLegacySprite;
    c.Flags(scripthost::kClassSerializable)
        .Field<&L::name>("name")
        .Field<&L::outerRect>("outerRect")
        .Field<&L::innerRect>("innerRect")
        .Field<&L::padLeft>("padLeft")
        .Field<&L::padRight>("padRight")
        .Field<&L::padTop>("padTop")
        .Field<&L::padBottom>("padBottom");
}

// ---- UISpriteAtlas -----------------------------------------------------------------------------------------
const scripthost::HostClass* UISpriteAtlas::SpriteListClass()
{
    // Built on the first call and kept, so the lists made by OwnSprites and the field type set in
    // DeclareScriptMembers share one class object.
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<UISpriteData>());
    return list;
}

const scripthost::HostClass* UISpriteAtlas::LegacyListClass()
{
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<UISpriteLegacySprite>());
    return list;
}

const scripthost::HostClass* UISpriteAtlas::StringListClass()
{
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<ManagedString>());
    return list;
}

// Up to 32 redirects are followed; with a 33rd the atlas answers for itself. A result other than
// this atlas has no present redirect of its own, so the methods that forward to it recurse just
// once.
UISpriteAtlas* UISpriteAtlas::ChainEnd()
{
    UISpriteAtlas* atlas = this;
    for (int step = 0; step < kMaxRedirectSteps && UIToolkitTools::IsPresent(atlas->redirect); ++step)
        atlas = atlas->redirect;
    // A chain that has not ended by the guard (a loop in stored data) is not followed at all.
    return UIToolkitTools::IsPresent(atlas->redirect) ? this : atlas;
}

// Creates the list on first use, so callers can append to the result without a null check. It
// ignores the redirect.
scripthost::ManagedList* UISpriteAtlas::OwnSprites()
{
    if (sprites == nullptr)
        sprites = HostLists::New(SpriteListClass());
    return sprites;
}

ZorvaEngine::Material* UISpriteAtlas::GetMaterial()
{
    return ChainEnd()->material;
}

void UISpriteAtlas::SetMaterial(ZorvaEngine::Material* value)
{
    UISpriteAtlas* end = ChainEnd();
    if (end != this)
    {
        end->SetMaterial(value);
        return;
    }
    // The first material is stored without a refresh; only replacing a present one goes through
    // RefreshUsers.
    if (!UIToolkitTools::IsPresent(material))
    {
        material = value;
        premultipliedState = 0;
        return;
    }
    // Users are refreshed once while the old material is still in place and again after the new
    // one is stored. Setting the state to -1 in between makes UsesPremultipliedAlpha look at the
    // new shader instead of repeating its old answer.
    RefreshUsers();
    premultipliedState = -1;
    material = value;
    RefreshUsers();
}

bool UISpriteAtlas::UsesPremultipliedAlpha()
{
    UISpriteAtlas* end = ChainEnd();
    if (end != this)
        return end->UsesPremultipliedAlpha();
    // The state is -1 for not yet known, 0 for no and 1 for yes. It becomes 0 before the checks,
    // so a missing material or shader is also remembered as no until the state is reset to -1.
    if (premultipliedState == -1)
    {
        premultipliedState = 0;
        if (UIToolkitTools::IsPresent(material))
            if (ZorvaEngine::Shader* shader = material->get_shader(); UIToolkitTools::IsPresent(shader))
                if (scripthost::StringToUtf8(shader->get_name()).find(PremultipliedShaderTag) != std::string::npos)
                    premultipliedState = 1;
    }
    return premultipliedState == 1;
}

scripthost::ManagedList* UISpriteAtlas::GetSprites()
{
    // This atlas converts its own legacy records even when the list returned below belongs to the
    // end of the chain.
    if (HostLists::Count(sprites) == 0)
        ConvertLegacySprites();
    UISpriteAtlas* end = ChainEnd();
    if (end != this)
    {
        if (HostLists::Count(end->sprites) == 0)
            end->ConvertLegacySprites();
        // OwnSprites rather than the bare field, so an atlas without records yields an empty list
        // instead of null.
        return end->OwnSprites();
    }
    return OwnSprites();
}

void UISpriteAtlas::SetSprites(scripthost::ManagedList* list)
{
    // Replaces the list of the chain's end, not of this atlas, and does not refresh the users.
    ChainEnd()->sprites = list;
}

ZorvaEngine::Texture* UISpriteAtlas::GetTexture()
{
    ZorvaEngine::Material* m = GetMaterial();
    return UIToolkitTools::IsPresent(m) ? m->get_mainTexture() : nullptr;
}

float UISpriteAtlas::GetPixelScale()
{
    return ChainEnd()->pixelScale;
}

void UISpriteAtlas::SetPixelScale(float value)
{
    UISpriteAtlas* end = ChainEnd();
    if (end != this)
    {
        end->SetPixelScale(value);
        return;
    }
    const float clamped = ZorvaEngine::Mathf::Clamp(value, 0.25f, 4.0f);
    // The comparison uses the clamped value: asking for 8 on an atlas already at 4 changes nothing
    // and spares the refresh, which searches all loaded users.
    if (clamped == pixelScale)
        return;
    pixelScale = clamped;
    RefreshUsers();
}

void UISpriteAtlas::SetRedirect(UISpriteAtlas* target)
{
    // Passing this atlas itself means the same as passing null: the redirect is cleared.
    if (target == this || !UIToolkitTools::IsPresent(target))
        target = nullptr;
    if (target == redirect)
        return;
    // The target's own redirect must go before the LeadsTo check below, which would otherwise find
    // the way back to this atlas and refuse the change.
    if (target != nullptr && target->redirect == this)
        target->SetRedirect(nullptr);
    if (target != nullptr && target->LeadsTo(this))
    {
        // A longer chain that still comes back here would loop: refuse it, keeping the old redirect.
        ZorvaEngine::Debug::LogWarning(scripthost::NewStringFromUtf8(RedirectLoopWarning), this);
        return;
    }
    // This refresh has to come before the assignment. RefreshUsers walks the current redirects, so
    // widgets that use the old target directly can no longer be reached from here once the
    // redirect has changed.
    if (UIToolkitTools::IsPresent(redirect))
        RefreshUsers();
    redirect = target;
    RefreshUsers();
}

// A linear scan in list order, so with duplicate names the earlier record wins.
UISpriteData* UISpriteAtlas::FindSprite(ManagedString* spriteName)
{
    UISpriteAtlas* end = ChainEnd();
    if (end != this)
        return end->FindSprite(spriteName);
    if (IsEmptyText(spriteName))
        return nullptr;
    if (HostLists::Count(sprites) == 0)
        ConvertLegacySprites();
    for (int32_t i = 0; i < HostLists::Count(sprites); ++i)
    {
        auto* s = static_cast<UISpriteData*>(HostLists::At(sprites, i));
        // Compares the raw text, so case matters here, unlike in FilterSpriteNames. Null and
        // unnamed records are passed over.
        if (s != nullptr && !IsEmptyText(s->name) && s->name->text == spriteName->text)
            return s;
    }
    return nullptr;
}

// Sorts this atlas's own records, whatever its redirect. The sort is stable, so records with equal
// names keep their relative order.
void UISpriteAtlas::SortSpritesByName()
{
    std::vector<UISpriteData*> items;
    for (int32_t i = 0; i < HostLists::Count(sprites); ++i)
        items.push_back(static_cast<UISpriteData*>(HostLists::At(sprites, i)));
    // A null record is compared as a null name, so gaps in the list do not stop the sort.
    auto nameOf = [](UISpriteData* s) -> ManagedString* { return s != nullptr ? s->name : nullptr; };
    std::stable_sort(items.begin(), items.end(),
                     [&](UISpriteData* a, UISpriteData* b)
                     { return scripthost::CompareCulture(nameOf(a), nameOf(b)) < 0; });
    // The sorted pointers go back into the same slots, so the list object and its count stay as
    // they were for anyone holding the list.
    for (size_t i = 0; i < items.size(); ++i)
        sprites->_items->At<scripthost::ManagedObject*>(static_cast<int32_t>(i)) = items[i];
}

scripthost::ManagedList* UISpriteAtlas::ListSpriteNames()
{
    UISpriteAtlas* end = ChainEnd();
    if (end != this)
        return end->ListSpriteNames();
    if (HostLists::Count(sprites) == 0)
        ConvertLegacySprites();
    ManagedList* names = HostLists::New(StringListClass());
    for (int32_t i = 0; i < HostLists::Count(sprites); ++i)
    {
        auto* s = static_cast<UISpriteData*>(HostLists::At(sprites, i));
        // Skipped records leave no gap, so a position in this list need not be the index that
        // SpriteAt expects.
        if (s != nullptr && !IsEmptyText(s->name))
            HostLists::Append(names, s->name);
    }
    return names;
}

// Works in two passes: a name equal to the whole filter, ignoring case, is returned alone;
// otherwise each name containing all the space-separated keywords is listed. With records "Button"
// and "Button Red", the filter "button" gives only the first, while "red but" gives only the
// second.
scripthost::ManagedList* UISpriteAtlas::FilterSpriteNames(ManagedString* filter)
{
    UISpriteAtlas* end = ChainEnd();
    if (end != this)
        return end->FilterSpriteNames(filter);
    if (IsEmptyText(filter))
        return ListSpriteNames();
    if (HostLists::Count(sprites) == 0)
        ConvertLegacySprites();
    ManagedList* names = HostLists::New(StringListClass());
    for (int32_t i = 0; i < HostLists::Count(sprites); ++i)
    {
        auto* s = static_cast<UISpriteData*>(HostLists::At(sprites, i));
        if (s != nullptr && !IsEmptyText(s->name) && scripthost::EqualsOrdinalIgnoreCase(s->name, filter))
        {
            HostLists::Append(names, s->name);
            return names;
        }
    }
    std::vector<std::u16string> keywords;
    std::u16string piece;
    for (char16_t ch : filter->text)
    {
        if (ch == u' ')
        {
            // Repeated spaces produce empty pieces, which are dropped. A filter of spaces alone
            // therefore has no keywords and, unless a name equals it, lists every named record.
            if (!piece.empty())
                keywords.push_back(scripthost::ToLowerCulture(piece));
            piece.clear();
        }
        else
            piece.push_back(ch);
    }
    // The last word has no space after it, so it is added here.
    if (!piece.empty())
        keywords.push_back(scripthost::ToLowerCulture(piece));
    for (int32_t i = 0; i < HostLists::Count(sprites); ++i)
    {
        auto* s = static_cast<UISpriteData*>(HostLists::At(sprites, i));
        if (s == nullptr || IsEmptyText(s->name))
            continue;
        const std::u16string lower = scripthost::ToLowerCulture(s->name->text);
        bool all = true;
        // Keywords may occur in any order and inside words; both sides were lowered with the same
        // function.
        for (const std::u16string& k : keywords)
            all = all && lower.find(k) != std::u16string::npos;
        if (all)
            HostLists::Append(names, s->name);
    }
    return names;
}

// The walk starts at this atlas, so an atlas leads to itself. The step limit covers this atlas
// plus 32 redirects and also ends the walk when stored data forms a loop.
bool UISpriteAtlas::LeadsTo(UISpriteAtlas* other)
{
    if (!UIToolkitTools::IsPresent(other))
        return false;
    UISpriteAtlas* atlas = this;
    for (int step = 0; step <= kMaxRedirectSteps && UIToolkitTools::IsPresent(atlas); ++step)
    {
        if (atlas == other)
            return true;
        atlas = atlas->redirect;
    }
    return false;
}

// Linked means that one atlas lies on the other's chain, in either direction. Two atlases that
// merely redirect to the same third one are not linked.
bool UISpriteAtlas::AreLinked(UISpriteAtlas* a, UISpriteAtlas* b)
{
    if (!UIToolkitTools::IsPresent(a) || !UIToolkitTools::IsPresent(b))
        return false;
    return a == b || a->LeadsTo(b) || b->LeadsTo(a);
}

void UISpriteAtlas::RefreshUsers()
{
    // The chain's atlases refresh from its end back to this one.
    std::vector<UISpriteAtlas*> chain;
    for (UISpriteAtlas* atlas = this;
         UIToolkitTools::IsPresent(atlas) && static_cast<int>(chain.size()) <= kMaxRedirectSteps;
         atlas = atlas->redirect)
        chain.push_back(atlas);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        UISpriteAtlas* atlas = *it;
        // A widget linked to several atlases of the chain is refreshed once for each of them.
        for (UISpriteWidget* widget : UIToolkitTools::CollectLoaded<UISpriteWidget>())
        {
            UISpriteAtlas* used = widget->GetAtlas();
            if (!AreLinked(used, atlas))
                continue;
            // The detour through null is needed because UISpriteWidget::SetAtlas returns at once
            // when given the atlas it already has. The widget keeps its sprite name through both
            // calls.
            widget->SetAtlas(nullptr);
            widget->SetAtlas(used);
        }
        scripthost::ManagedArray* fonts =
            ZorvaEngine::Resources::FindObjectsOfTypeAll(ZorvaEngine::TypeOf<UIFontAsset>());
        for (int32_t i = 0; i < fonts->GetLength(); ++i)
        {
            UIFontAsset* font = UIToolkitTools::ElementOf<UIFontAsset>(fonts, i);
            if (font == nullptr || !AreLinked(font->atlas, atlas))
                continue;
            UISpriteAtlas* used = font->atlas;
            font->SetAtlas(nullptr);
            font->SetAtlas(used);
        }
        scripthost::ManagedArray* labels = UIToolkitTools::FindAllOfType<UITextWidget>();
        for (int32_t i = 0; i < labels->GetLength(); ++i)
        {
            UITextWidget* label = UIToolkitTools::ElementOf<UITextWidget>(labels, i);
            // A label holds no atlas of its own; it is linked through the atlas of its font.
            UIFontAsset* font = label != nullptr ? label->GetFontAsset() : nullptr;
            if (!UIToolkitTools::IsPresent(font) || !AreLinked(font->atlas, atlas))
                continue;
            label->SetFontAsset(nullptr);
            label->SetFontAsset(font);
        }
    }
}

// Moves the legacy records into the sprite list and returns true, or returns false when there is
// nothing to convert or the sprite list already has records. It reads this atlas's own material,
// not that of the chain's end.
bool UISpriteAtlas::ConvertLegacySprites()
{
    if (HostLists::Count(sprites) != 0 || HostLists::Count(legacySprites) == 0)
        return false;
    // These sizes matter only for normalized rectangles, and stay in force when there is no
    // texture to measure.
    int32_t texWidth = 512;
    int32_t texHeight = 512;
    if (UIToolkitTools::IsPresent(material))
        if (ZorvaEngine::Texture* t = material->get_mainTexture(); UIToolkitTools::IsPresent(t))
        {
            texWidth = t->get_width();
            texHeight = t->get_height();
        }
    using ZorvaEngine::Mathf;
    ManagedList* own = OwnSprites();
    for (int32_t i = 0; i < HostLists::Count(legacySprites); ++i)
    {
        auto* legacy = static_cast<UISpriteLegacySprite*>(HostLists::At(legacySprites, i));
        if (legacy == nullptr)
            continue;
        ZorvaEngine::Rect outer = legacy->outerRect;
        ZorvaEngine::Rect inner = legacy->innerRect;
        if (legacyCoordinates == LegacyCoordinates::Normalized)
        {
            outer = UIToolkitMath::UVRectToPixels(outer, texWidth, texHeight, true);
            inner = UIToolkitMath::UVRectToPixels(inner, texWidth, texHeight, true);
        }
        UISpriteData* s = UISpriteData::Create();
        s->name = legacy->name;
        s->AssignRect(Mathf::RoundToInt(outer.get_x()), Mathf::RoundToInt(outer.get_y()),
                      Mathf::RoundToInt(outer.get_width()), Mathf::RoundToInt(outer.get_height()));
        // Legacy paddings are fractions of the outer rectangle: 0.25 with an outer width of 64
        // becomes 16 pixels.
        s->padLeft = Mathf::RoundToInt(legacy->padLeft * outer.get_width());
        s->padRight = Mathf::RoundToInt(legacy->padRight * outer.get_width());
        s->padTop = Mathf::RoundToInt(legacy->padTop * outer.get_height());
        s->padBottom = Mathf::RoundToInt(legacy->padBottom * outer.get_height());
        // Borders are the gaps between the two rectangles. With outer x 10 and width 100, and
        // inner x 18 and width 80, the left border is 18 - 10 = 8 and the right one 110 - 98 = 12.
        s->sliceLeft = Mathf::RoundToInt(inner.get_x() - outer.get_x());
        s->sliceRight = Mathf::RoundToInt((outer.get_x() + outer.get_width()) - (inner.get_x() + inner.get_width()));
        s->sliceTop = Mathf::RoundToInt(inner.get_y() - outer.get_y());
        s->sliceBottom = Mathf::RoundToInt((outer.get_y() + outer.get_height()) - (inner.get_y() + inner.get_height()));
        HostLists::Append(own, s);
    }
    // Emptying the old list keeps the same records from being converted again if the sprite list
    // is later emptied.
    HostLists::Clear(legacySprites);
    return true;
}

int32_t UISpriteAtlas::SpriteCount()
{
    return HostLists::Count(GetSprites());
}

UISpriteData* UISpriteAtlas::SpriteAt(int32_t index)
{
    return static_cast<UISpriteData*>(HostLists::At(GetSprites(), index));
}

// Appends to this atlas's own list even when it redirects; SpriteCount and SpriteAt then still
// report the records of the chain's end.
void UISpriteAtlas::AddSprite(UISpriteData* sprite)
{
    HostLists::Append(OwnSprites(), sprite);
}

// The record reaches lookups only through ConvertLegacySprites, which does nothing while the
// sprite list holds records.
void UISpriteAtlas::AddLegacySprite(UISpriteLegacySprite* sprite)
{
    if (legacySprites == nullptr)
        legacySprites = HostLists::New(LegacyListClass());
    HostLists::Append(legacySprites, sprite);
}

void UISpriteAtlas::DeclareScriptMembers(scripthost::ClassBuilder<UISpriteAtlas>& c)
{
    using A = UISpriteAtlas;
    c.Field<&A::material>("material");
    c.Field<&A::sprites>("sprites");
    // Adjusts the field declared last, so this line must directly follow the declaration of the
    // list it describes.
    c.GetClass().fields.back().type.klass = SpriteListClass();
    c.Field<&A::redirect>("redirect");
    c.Field<&A::legacySprites>("legacySprites");
    c.GetClass().fields.back().type.klass = LegacyListClass();
    c.Field<&A::pixelScale>("pixelScale")
        .Field<&A::legacyCoordinates>("legacyCoordinates")
        .Field<&A::premultipliedState>("premultipliedState", scripthost::kFieldPrivate)
        .Method<&A::SetPixelScale>("SetPixelScale")
        .Method<&A::GetPixelScale>("GetPixelScale")
        .Method<&A::SetRedirect>("SetRedirect")
        .Method<&A::FindSprite>("FindSprite")
        .Method<&A::RefreshUsers>("RefreshUsers");
}
} // namespace Toolkit
