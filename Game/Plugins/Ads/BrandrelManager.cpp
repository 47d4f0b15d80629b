/*
 * Turns the plugin's text callbacks into typed events and holds the scene components that start
 * the plugin and request content. Each callback on BrandrelManager takes one string, decodes it as
 * JSON where the event needs several values, and raises the matching static handler chain. The
 * chains belong to the class and not to an instance; adding or removing a handler first calls
 * EnsureCreated, which makes the object carrying the component. A null chain means nobody listens,
 * and most callbacks then do no work. BrandrelStartup and BrandrelPlacement do not touch the
 * events and call Brandrel directly.
 */
#include "Game/Plugins/Ads/BrandrelManager.h"

#include "Game/Plugins/Ads/Brandrel.h"
#include "Game/Plugins/Json/CompactJson.h"
#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace
{
using String = scripthost::ManagedString*;

// Whether this run of the script host made the callback object; forgotten with the heap it lives in.
bool& CallbackObjectMade()
{
    static bool made = false;
    // This static is initialised once, so the reset handler is hooked a single time however often
    // the flag is read. Without the handler the flag would stay true after a heap reset, and
    // EnsureCreated would never make the object again.
    static const bool resetHooked = []
    {
        scripthost::Heap::AddResetHandler([](void*) { CallbackObjectMade() = false; }, nullptr);
        return true;
    }();
    (void)resetHooked;
    return made;
}

// The text decoded as a dictionary of string to object, or null.
std::shared_ptr<JsonDictionary> AdsDecodeDictionary(String text)
{
    if (text == nullptr)
        return nullptr;
    // Text that decodes to something other than a dictionary is meant to end up as null here too,
    // so callers need one null test for absent and unusable payloads.
    return DecodeJsonText(&text->text).ShareDictionary();
}

// A member's text form as a script string (null stays null).
String AdsTextFormOf(const JsonValue& value)
{
    if (value.IsNull())
        return nullptr;
    // A JSON string is copied as its bare UTF-16 text; other kinds, such as numbers, go through
    // their plain text form, so handlers receive a string whatever type the payload used.
    if (const std::u16string* text = value.GetString())
        return scripthost::NewStringFromUtf16(*text);
    return scripthost::NewStringFromUtf8(value.ToPlainText());
}

// The text read as a decimal 32-bit integer (white space around it and a sign allowed), or nothing.
std::optional<int32_t> AdsParseDecimal(const JsonValue& value)
{
    std::u16string text;
    // Accepts a number sent as a JSON string as well as one sent as a JSON number, by bringing
    // both to text first.
    if (const std::u16string* string = value.GetString())
        text = *string;
    else
        text = scripthost::Utf8ToUtf16(value.ToPlainText());
    size_t at = 0;
    // Code units 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
    const auto space = [&text](size_t i)
    { return i < text.size() && (text[i] == u' ' || (text[i] >= 9 && text[i] <= 13)); };
    while (space(at))
        ++at;
    bool negative = false;
    // At most one sign is consumed, so "+-5" stops at the minus with no digits read and gives
    // nothing.
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    int64_t number = 0;
    size_t digits = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
    {
        number = number * 10 + (text[at++] - u'0');
        // The limit is 2147483648, one above the largest int32_t, because the sign is applied
        // later and "-2147483648" is valid. Stopping here also keeps a long run of digits from
        // overflowing the 64-bit sum.
        if (number > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            return std::nullopt;
        ++digits;
    }
    while (space(at))
        ++at;
    // The whole text must be used up: " +12 " gives 12, while "12.5" stops at the point and gives
    // nothing, as does empty or blank text.
    if (digits == 0 || at != text.size())
        return std::nullopt;
    if (negative)
        number = -number;
    // Catches the one magnitude the loop lets through for both signs: 2147483648 without a minus
    // is rejected here, with a minus it fits.
    if (number > std::numeric_limits<int32_t>::max() || number < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(number);
}

void AdsRaise(PluginEventHandler* handler)
{
    RaiseDirect(handler);
}

template <class A> void AdsRaise(PluginEventHandler* handler, A first)
{
    // Arguments are added in the order of the handler method's parameters.
    EventArguments arguments;
    arguments.Add(first);
    RaiseDirect(handler, arguments);
}

template <class A, class B> void AdsRaise(PluginEventHandler* handler, A first, B second)
{
    EventArguments arguments;
    arguments.Add(first);
    arguments.Add(second);
    RaiseDirect(handler, arguments);
}

// The two-member payloads: raised with both members' text forms when both are there, else nothing.
void AdsRaisePair(PluginEventHandler* handler, String json, const char* first, const char* second)
{
    // Tested before decoding, so a payload nobody listens for costs no parsing.
    if (handler == nullptr)
        return;
    const std::shared_ptr<JsonDictionary> dictionary = AdsDecodeDictionary(json);
    if (dictionary == nullptr)
        return;
    const JsonValue* a = dictionary->Find(first);
    const JsonValue* b = dictionary->Find(second);
    // Both members must be present, but a null value is not the same as a missing one:
    // AdsTextFormOf turns it into a null string and the event is still raised.
    if (a == nullptr || b == nullptr)
        return;
    AdsRaise(handler, AdsTextFormOf(*a), AdsTextFormOf(*b));
}
} // namespace

// ---- BrandrelReward ------------------------------------------------------------------------------------------

BrandrelReward* BrandrelReward::fromJSON(String text)
{
    // The object is made before decoding, so a null or undecodable text yields a reward with its
    // initial field values and callers need no null check.
    auto* reward = scripthost::Heap::New<BrandrelReward>(&scripthost::ClassOf<BrandrelReward>());
    const std::shared_ptr<JsonDictionary> dictionary = AdsDecodeDictionary(text);
    if (dictionary == nullptr)
        return reward;
    if (const JsonValue* value = dictionary->Find("name"))
        reward->name = AdsTextFormOf(*value);
    // The quantity goes through the strict parser: "50" gives 50, while "many" or a value beyond
    // 32 bits gives 0. A missing member leaves the field as it was created.
    if (const JsonValue* value = dictionary->Find("quantity"))
        reward->quantity = AdsParseDecimal(*value).value_or(0);
    if (const JsonValue* value = dictionary->Find("receipt"))
        reward->receipt = AdsTextFormOf(*value);
    return reward;
}

std::string BrandrelReward::ToText() const
{
    // Null strings are spelled out as null, which keeps an absent name or receipt apart from an
    // empty one in the text.
    const auto text = [](String value)
    { return value != nullptr ? scripthost::StringToUtf8(value) : std::string("null"); };
    return "BrandrelReward: name " + text(name) + ", quantity " + std::to_string(quantity) + ", receipt " +
           text(receipt);
}

String BrandrelReward::ToString()
{
    return scripthost::NewStringFromUtf8(ToText());
}

void BrandrelReward::DeclareScriptMembers(scripthost::ClassBuilder<BrandrelReward>& c)
{
    using R = BrandrelReward;
    // The backing fields are registered as private under underscored names, leaving the plain
    // names free for the properties that scripts use.
    c.Field<&R::name>("_name", scripthost::kFieldPrivate)
        .Field<&R::receipt>("_receipt", scripthost::kFieldPrivate)
        .Field<&R::quantity>("_quantity", scripthost::kFieldPrivate)
        .Property<&R::get_name, &R::set_name>("name")
        .Property<&R::get_quantity, &R::set_quantity>("quantity")
        .Property<&R::get_receipt, &R::set_receipt>("receipt")
        .Method<&R::fromJSON>("fromJSON")
        .Method<&R::ToString>("ToString");
}

// ---- BrandrelManager -----------------------------------------------------------------------------------------

#define BRANDREL_DEFINE_EVENT(name)                                                                                    \
    PluginEventHandler* BrandrelManager::s_##name = nullptr;                                                           \
    void BrandrelManager::add_##name(PluginEventHandler* handler)                                                      \
    {                                                                                                                  \
        EnsureCreated();                                                                                               \
        s_##name = PluginEventHandler::Combine(s_##name, handler);                                                     \
    }                                                                                                                  \
    void BrandrelManager::remove_##name(PluginEventHandler* handler)                                                   \
    {                                                                                                                  \
        EnsureCreated();                                                                                               \
        s_##name = PluginEventHandler::Remove(s_##name, handler);                                                      \
    }
// The names in this list already end in "Event": openRequestSucceededEvent gives
// s_openRequestSucceededEvent with its add_ and remove_ functions. Combine and Remove return the
// new chain, so the result has to be stored back; a chain starts out null, which the callbacks
// below read as having no listeners.
BRANDREL_MANAGER_EVENTS(BRANDREL_DEFINE_EVENT)
#undef BRANDREL_DEFINE_EVENT

void BrandrelManager::openRequestSucceeded(String json)
{
    if (s_openRequestSucceededEvent == nullptr)
        return;
    // Raised even if the text did not decode; Wrap then receives a null dictionary, so handlers
    // have to allow for a map without content.
    AdsRaise(s_openRequestSucceededEvent, PayloadMap::Wrap(AdsDecodeDictionary(json)));
}

void BrandrelManager::openRequestFailed(String error)
{
    if (s_openRequestFailedEvent != nullptr)
        AdsRaise(s_openRequestFailedEvent, error);
}

void BrandrelManager::contentWillDisplay(String placement)
{
    if (s_contentWillDisplayEvent != nullptr)
        AdsRaise(s_contentWillDisplayEvent, placement);
}

void BrandrelManager::contentDidDisplay(String placement)
{
    if (s_contentDidDisplayEvent != nullptr)
        AdsRaise(s_contentDidDisplayEvent, placement);
}

void BrandrelManager::contentRequestLoaded(String placement)
{
    if (s_contentRequestLoadedEvent != nullptr)
        AdsRaise(s_contentRequestLoadedEvent, placement);
}

void BrandrelManager::contentRequestFailed(String json)
{
    // Needs no null test of its own, as AdsRaisePair makes it. For
    // {"placement":"store","error":"timeout"} the handler gets "store" and "timeout" in that
    // order.
    AdsRaisePair(s_contentRequestFailedEvent, json, "placement", "error");
}

void BrandrelManager::contentPreloadSucceeded(String placement)
{
    if (s_contentPreloadSucceededEvent != nullptr)
        AdsRaise(s_contentPreloadSucceededEvent, placement);
}

void BrandrelManager::contentPreloadFailed(String json)
{
    AdsRaisePair(s_contentPreloadFailedEvent, json, "placement", "error");
}

void BrandrelManager::metadataRequestSucceeded(String json)
{
    if (s_metadataRequestSucceededEvent != nullptr)
    {
        // Walks down to the nested badge, for example
        // {"notification":{"type":"badge","value":"3"}}, which raises the event with 3. A level
        // that is missing or has another shape ends the walk without a count.
        if (const std::shared_ptr<JsonDictionary> dictionary = AdsDecodeDictionary(json))
            if (const JsonValue* notification = dictionary->Find("notification"))
                if (const JsonDictionary* badge = notification->GetDictionary())
                {
                    const JsonValue* type = badge->Find("type");
                    const JsonValue* value = badge->Find("value");
                    // The type member only has to exist; its content is not compared with
                    // anything. The value is what becomes the count.
                    const std::optional<int32_t> count =
                        type != nullptr && value != nullptr ? AdsParseDecimal(*value) : std::nullopt;
                    if (count)
                    {
                        AdsRaise(s_metadataRequestSucceededEvent, *count);
                        // Leaves at once so that a delivered count is not followed by the failure
                        // event below.
                        return;
                    }
                }
    }
    // A response without a readable badge count is reported through the failure event with a fixed
    // message, so listeners of that event see more than failed requests.
    if (s_metadataRequestFailedEvent != nullptr)
        AdsRaise(s_metadataRequestFailedEvent, scripthost::NewStringFromUtf8(kNoBadgeMetadata));
}

void BrandrelManager::metadataRequestFailed(String error)
{
    if (s_metadataRequestFailedEvent != nullptr)
        AdsRaise(s_metadataRequestFailedEvent, error);
}

// The event carries no arguments, so the text passed in is ignored.
void BrandrelManager::reportCustomEventSucceeded(String)
{
    if (s_reportCustomEventSucceededEvent != nullptr)
        AdsRaise(s_reportCustomEventSucceededEvent);
}

void BrandrelManager::reportCustomEventFailed(String error)
{
    if (s_reportCustomEventFailedEvent != nullptr)
        AdsRaise(s_reportCustomEventFailedEvent, error);
}

void BrandrelManager::contentDismissed(String json)
{
    AdsRaisePair(s_contentDismissedEvent, json, "placement", "dismissType");
}

void BrandrelManager::unlockedReward(String json)
{
    // The handler always gets a reward object, because fromJSON returns one even for unusable
    // text; a listener that grants goods should look at the fields and not at the pointer.
    if (s_unlockedRewardEvent != nullptr)
        AdsRaise(s_unlockedRewardEvent, BrandrelReward::fromJSON(json));
}

void BrandrelManager::pushNotificationWithContentReceived(String json)
{
    // The handler receives the message's ID first and the content unit's ID second; a payload
    // lacking either one raises nothing.
    AdsRaisePair(s_pushNotificationWithContentReceivedEvent, json, "messageID", "contentUnitID");
}

void BrandrelManager::pushNotificationWithUrlReceived(String url)
{
    if (s_pushNotificationWithUrlReceivedEvent != nullptr)
        AdsRaise(s_pushNotificationWithUrlReceivedEvent, url);
}

void BrandrelManager::EnsureCreated()
{
    if (CallbackObjectMade())
        return;
    // Set before the work starts, so a further call during creation returns at once instead of
    // making a second object. It also means a failed creation is logged once and not tried again
    // until the flag is cleared.
    CallbackObjectMade() = true;
    try
    {
        ZorvaEngine::GameObject* owner =
            ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("BrandrelManager"));
        // Keeps the new object rooted in the script heap while the calls below run, since until
        // then only this local pointer refers to it here.
        scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&owner));
        owner->AddComponent<BrandrelManager>();
        // The event chains are static and outlive a scene, so the object that receives the
        // callbacks is kept across scene loads as well.
        ZorvaEngine::Object::DontDestroyOnLoad(owner);
    }
    catch (...)
    {
        // Exceptions stop here, so subscribing to an event carries on and stores its handler even
        // when the object could not be made.
        ZorvaEngine::Debug::Log(kCreateFailedMessage);
    }
}

void BrandrelManager::ResetForTests()
{
// Clears every chain by way of the same list that defines them, so a newly listed event is reset
// without an edit here. The game object itself is not destroyed; clearing the flag lets the next
// subscription make a new one.
#define BRANDREL_RESET_EVENT(name) s_##name = nullptr;
    BRANDREL_MANAGER_EVENTS(BRANDREL_RESET_EVENT)
#undef BRANDREL_RESET_EVENT
    CallbackObjectMade() = false;
}

void BrandrelManager::DeclareScriptMembers(scripthost::ClassBuilder<BrandrelManager>& c)
{
    using M = BrandrelManager;
// Gives each event the private field and add_/remove_ pair through which scripts reach it. The
// callbacks after it are registered one by one, so a new callback needs its own line there besides
// its entry in the event list.
#define BRANDREL_EVENT_MEMBERS(name)                                                                                   \
    c.Field<&M::s_##name>(#name, scripthost::kFieldPrivate)                                                            \
        .Method<&M::add_##name>("add_" #name)                                                                          \
        .Method<&M::remove_##name>("remove_" #name);
    BRANDREL_MANAGER_EVENTS(BRANDREL_EVENT_MEMBERS)
#undef BRANDREL_EVENT_MEMBERS
    c.Method<&M::openRequestSucceeded>("openRequestSucceeded")
        .Method<&M::openRequestFailed>("openRequestFailed")
        .Method<&M::contentWillDisplay>("contentWillDisplay")
        .Method<&M::contentDidDisplay>("contentDidDisplay")
        .Method<&M::contentRequestLoaded>("contentRequestLoaded")
        .Method<&M::contentRequestFailed>("contentRequestFailed")
        .Method<&M::contentPreloadSucceeded>("contentPreloadSucceeded")
        .Method<&M::contentPreloadFailed>("contentPreloadFailed")
        .Method<&M::metadataRequestSucceeded>("metadataRequestSucceeded")
        .Method<&M::metadataRequestFailed>("metadataRequestFailed")
        .Method<&M::reportCustomEventSucceeded>("reportCustomEventSucceeded")
        .Method<&M::reportCustomEventFailed>("reportCustomEventFailed")
        .Method<&M::contentDismissed>("contentDismissed")
        .Method<&M::unlockedReward>("unlockedReward")
        .Method<&M::pushNotificationWithContentReceived>("pushNotificationWithContentReceived")
        .Method<&M::pushNotificationWithUrlReceived>("pushNotificationWithUrlReceived")
        .Method<&M::EnsureCreated>("EnsureCreated");
}

// ---- The scene components ------------------------------------------------------------------------------------

void BrandrelStartup::Start()
{
    // Initialisation comes first because the requests after it rely on the token and secret; push
    // registration is left to the component's setting.
    Brandrel::init(appToken, appSecret);
    Brandrel::requestAppOpen();
    if (registerForPushNotifications)
        Brandrel::registerForPushNotifications();
}

void BrandrelStartup::DeclareScriptMembers(scripthost::ClassBuilder<BrandrelStartup>& c)
{
    using S = BrandrelStartup;
    c.Field<&S::appToken>("appToken")
        .Field<&S::appSecret>("appSecret")
        .Field<&S::registerForPushNotifications>("registerForPushNotifications")
        .Field<&S::otherPlatformAppToken>("otherPlatformAppToken")
        .Field<&S::otherPlatformAppSecret>("otherPlatformAppSecret")
        .Field<&S::otherPlatformSenderId>("otherPlatformSenderId")
        .Method<&S::Start>("Start");
}

void BrandrelPlacement::requestContent()
{
    // Takes all its settings from the component's fields and sends no extra dimensions, so one
    // instance stands for one placement.
    Brandrel::sendContentRequest(placementID, showsOverlayImmediately, shouldAnimate, nullptr);
}

void BrandrelPlacement::DeclareScriptMembers(scripthost::ClassBuilder<BrandrelPlacement>& c)
{
    using P = BrandrelPlacement;
    c.Field<&P::placementID>("placementID")
        .Field<&P::showsOverlayImmediately>("showsOverlayImmediately")
        .Field<&P::shouldAnimate>("shouldAnimate")
        .Method<&P::requestContent>("requestContent");
}

void DeclareBrandrelScriptClasses(scripthost::ModuleBuilder& m)
{
    // A script class added to this file has to be listed here too, or the script host does not
    // learn of its members.
    m.Class<BrandrelReward>();
    m.Class<BrandrelManager>();
    m.Class<BrandrelStartup>();
    m.Class<BrandrelPlacement>();
}
