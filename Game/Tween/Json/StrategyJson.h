#pragma once
// The strategy JSON codec, the one JsonFacade uses: a reader into the value model (objects as
// JsonDictionary, arrays as JsonList) with a success flag, a writer for values of many kinds, and a
// replaceable strategy (IJsonValueMapper) for the values it does not know. The default strategy,
// MemberMapValueMapper, writes script objects as dictionaries of their members and reads dictionaries back
// into objects, through member maps built once per class (CacheResolver).
//
// Nothing here throws: a payload that cannot be read gives false (or null, with its log line), a value
// that cannot be written null.

#include "Game/Tween/Json/JsonMembers.h"
#include "Game/Tween/Json/JsonValue.h"
#include "Game/Tween/Json/SafeDictionary.h"
#include "Platform/ScriptHost/HostClass.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class IJsonValueMapper
{
  public:
    virtual ~IJsonValueMapper() = default;
    // The value that stands for one the writer does not know (a dictionary of an object's members, a date's
    // text); false when there is none, which fails the write.
    virtual bool TryWriteComplexValue(const JsonValue& value, JsonValue& result) = 0;
    // A decoded value made into the target type (a date from its text, an object from a dictionary).
    virtual JsonValue ReadTypedValue(const JsonValue& value, const scripthost::HostType& target) = 0;
};

// The reflection cache: member maps per class and instance factories per class, each built once.
class CacheResolver
{
  public:
    using MemberReadAccessor = std::function<JsonValue(scripthost::ManagedObject* target)>;
    using MemberWriteAccessor = std::function<bool(scripthost::ManagedObject* target, const JsonValue& value)>;
    using InstanceFactory = std::function<scripthost::ManagedObject*()>;

    struct MemberMap
    {
        JsonMembers::Member member;
        scripthost::HostType type;
        MemberReadAccessor getter;  // may be empty
        MemberWriteAccessor setter; // may be empty
    };
    using MemberMaps = SafeDictionary<std::string, std::shared_ptr<const MemberMap>>;
    using MemberMapFiller = std::function<void(const scripthost::HostClass* type, MemberMaps& maps)>;

    explicit CacheResolver(MemberMapFiller loader) : m_Loader(std::move(loader)) {}

    // A new instance from the class's parameterless construction, or null for a class that has none.
    static scripthost::ManagedObject* CreateInstanceOf(const scripthost::HostClass* type);
    // Null for no class and for System.Object; else the class's maps, built on first use.
    std::shared_ptr<MemberMaps> MemberMapsOf(const scripthost::HostClass* type);

    static MemberReadAccessor MakeReadAccessor(const JsonMembers::Member& member);
    static MemberWriteAccessor MakeWriteAccessor(const JsonMembers::Member& member);

  private:
    MemberMapFiller m_Loader;
    SafeDictionary<const scripthost::HostClass*, std::shared_ptr<MemberMaps>> m_MemberMaps;
};

class MemberMapValueMapper : public IJsonValueMapper
{
  public:
    // Written with the first; read with each in turn.
    static constexpr std::array<const char*, 3> dateLayouts = {"yyyy-MM-dd\\THH:mm:ss.FFFFFFF\\Z",
                                                               "yyyy-MM-dd\\THH:mm:ss\\Z", "yyyy-MM-dd\\THH:mm:ssK"};

    MemberMapValueMapper();

    bool TryWriteComplexValue(const JsonValue& value, JsonValue& result) override;
    JsonValue ReadTypedValue(const JsonValue& value, const scripthost::HostType& target) override;

    // A dictionary of the members that have a getter, in the maps' order.
    virtual bool TryWriteMemberDictionary(const JsonValue& value, JsonValue& result);
    // Date-times (their text in the first layout, in UTC) and enumeration values; declines everything else.
    virtual bool TryWriteSpecialValue(const JsonValue& value, JsonValue& result);
    // An enumeration value as its number, a double.
    virtual JsonValue WriteEnumValue(const JsonEnumValue& value);
    // Instance properties (public and not), then instance fields; the first member of a name stays.
    virtual void FillMemberMaps(const scripthost::HostClass* type, CacheResolver::MemberMaps& maps);

    CacheResolver& GetCacheResolver() { return m_Resolver; }

    // The text of a UTC date in the first layout ("2026-12-17T23:31:54.25Z"), and a date from the text of any
    // layout (as UTC); false when none fits.
    static std::u16string FormatDate(Tumblecrest::DateTime time);
    static bool ParseDate(std::u16string_view text, Tumblecrest::DateTime& time);

  private:
    CacheResolver m_Resolver;
};

class StrategyJson
{
  public:
    // The text of the value, or nothing when some part of it can be written neither directly nor through
    // the active strategy.
    static std::optional<std::u16string> Serialize(const JsonValue& value);
    // Reads one value from the start (characters after it are ignored); false on malformed text.
    static bool TryDeserialize(std::u16string_view json, JsonValue& value);
    // A null text reads as null.
    static bool TryDeserialize(const std::u16string* json, JsonValue& value);
    // The value, or null after a log line naming the input.
    static JsonValue Deserialize(std::u16string_view json);
    // The value made into the target type; with a key, the member of that name of the decoded dictionary.
    static JsonValue Deserialize(std::u16string_view json, const scripthost::HostType* target, const char* key);
    // The typed form for script classes: the object, or null when the text does not give one of T's class.
    template <class T> static T* Deserialize(std::u16string_view json, const char* key = nullptr)
    {
        const scripthost::HostType target{scripthost::kTypeClass, &scripthost::ClassOf<T>()};
        const JsonValue value = Deserialize(json, &target, key);
        scripthost::ManagedObject* object = value.GetObject();
        if (object == nullptr || object->GetClass() == nullptr || !object->GetClass()->IsSubclassOf(target.klass, true))
            return nullptr;
        return static_cast<T*>(object);
    }

    static IJsonValueMapper& ActiveMapper();
    static MemberMapValueMapper& DefaultMapper();
    // Replaces the active strategy (null restores the default one); the caller keeps the mapper alive.
    static void SetActiveMapper(IJsonValueMapper* mapper);

    // Writes one value with the strategy; false when it cannot be written (the text is then partial).
    static bool WriteValue(IJsonValueMapper& strategy, const JsonValue& value, std::u16string& builder, int depth = 0);
    // A string with the writer's escapes: the seven named ones, other control characters as \u00XX.
    static void WriteString(std::u16string_view text, std::u16string& builder);
};
