/*
 * Carries requests from scripts to the platform's game service and turns its completions into
 * calls on script methods. Records and images are delivered directly, with the completion's thread
 * attached to the noted script domain, while most end-of-operation signals wait in a locked queue
 * that ProcessGameCenterCallbacks() empties one entry per call. Classes() stands at the start of
 * most requests, because it also notes the domain that completions attach to. Separate locks guard
 * the class table, the local user's domain and image, the achievement cache and each leaderboard's
 * script handle.
 */
#include "Classes/GameCenter/GameCenter.h"

#include "Classes/EngineEntrySurface.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/Input/OSVersionFlags.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptCoreClassTable.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Width and height of the texture used where a user has no photo.
constexpr int kPlaceholderSize = 76;
constexpr int kTextureFromCodeAwakeMode = 4;
// Selects the friends' script methods; any other value, such as the 0 passed by
// GameCenterLoadUsers(), selects those for a plain user list.
constexpr int kFriendsCondition = 1;

// --- Class table and version ---------------------------------------------------------------------------------

std::mutex g_ClassTableLock;
GameKitClasses g_Classes;
// Records that the lookup has run, not that it found something, so an absent service is asked only
// once until the state is reset.
bool g_ClassesLookedUp = false;

const char* DeviceSystemVersion()
{
    return ShellSystemVersion();
}
// Atomic because completions on other threads read the version while
// SetGameCenterSystemVersionFunction() may replace the function.
std::atomic<GameCenterSystemVersionFunction> g_SystemVersion{&DeviceSystemVersion};

const char* SystemVersion()
{
    const char* version = g_SystemVersion.load()();
    // A null version becomes an empty string, so the comparisons below are not handed a null
    // pointer.
    return version != nullptr ? version : "";
}

bool IsOldSystem()
{
    // A system reporting 4.3 counts as old, one reporting 5.0 does not. Old systems get the
    // placeholder image and no photo request is made for them.
    return CompareVersionStrings(SystemVersion(), "5.0") < 0;
}

gamenet::Service& Network()
{
    return gamenet::GetService();
}

// Notes the calling thread's script domain for later attachments when none is noted yet: the operations
// start on the main thread, so completions of an operation made before the local user exists still attach.
void NoteScriptDomain();

GameKitClasses Classes()
{
    NoteScriptDomain();
    // This call takes and releases g_ClassTableLock itself, so the lock below may only be taken
    // afterwards; the mutex is not recursive. The table is returned as a copy, which the caller
    // can read without the lock.
    LoadGameKitClasses();
    std::lock_guard<std::mutex> lock(g_ClassTableLock);
    return g_Classes;
}

// --- The local user's record: availability decided once, the domain and the image under one lock -----------

std::mutex g_LocalUserLock;
GameCenterLocalUser* g_LocalUser = nullptr;
// The domain that completion threads attach to. It stays null until a request is made from a
// thread that has one.
scripthost::Domain* g_LocalUserDomain = nullptr;
// A garbage collector handle that keeps the user's image alive between calls; 0 means that no
// image is held.
ScriptingGCHandle g_LocalUserImage = 0;

void NoteScriptDomain()
{
    std::lock_guard<std::mutex> lock(g_LocalUserLock);
    // The first domain noted stays in place here. A thread without a domain leaves the value null,
    // and the next request tries again.
    if (g_LocalUserDomain == nullptr)
        g_LocalUserDomain = GetCurrentScriptingDomain();
}

// --- The result queue ---------------------------------------------------------------------------------------

struct QueuedResult
{
    // Only the pointer is stored, so the name must outlive the entry; the callers in this file
    // pass string literals.
    const char* method;
    int32_t value;
};

// First in, first out; the storage grows in blocks of 64 entries.
class ResultQueue
{
  public:
    void Push(const char* method, int32_t value)
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_Head > 0 && m_Head == m_Entries.size())
        {
            m_Entries.clear();
            m_Head = 0;
        }
        // Popped entries still count towards the size, as they are dropped only when the queue
        // runs empty: with 64 stored and 10 of them popped, the next push still reserves room for
        // 128.
        if (m_Entries.size() == m_Entries.capacity())
            m_Entries.reserve(m_Entries.capacity() + kBlock);
        m_Entries.push_back({method, value});
    }
    bool Pop(QueuedResult& out)
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_Head >= m_Entries.size())
            return false;
        out = m_Entries[m_Head++];
        // Pop only moves the index, so taking an entry shifts no others. After three pushes the
        // third pop brings m_Head to 3, which equals the size, and both return to zero while the
        // storage is kept for later pushes.
        if (m_Head == m_Entries.size())
        {
            m_Entries.clear();
            m_Head = 0;
        }
        return true;
    }
    size_t Size()
    {
        Mutex::AutoLock lock(m_Lock);
        return m_Entries.size() - m_Head;
    }
    void Clear()
    {
        Mutex::AutoLock lock(m_Lock);
        m_Entries.clear();
        m_Head = 0;
    }

  private:
    static constexpr size_t kBlock = 64;
    Mutex m_Lock;
    std::vector<QueuedResult> m_Entries;
    // Index of the next entry to hand out. It never exceeds the number of stored entries, so the
    // subtraction in Size() cannot wrap.
    size_t m_Head = 0;
};

ResultQueue& Queue()
{
    // Allocated once and never deleted, so a completion that arrives while the process is exiting
    // still finds a live queue.
    static ResultQueue* queue = new ResultQueue();
    return *queue;
}

// --- Counters, cache and flag touched from completions -------------------------------------------------------

std::atomic<int32_t> g_PhotoCounter{0};
// Counts the ended image loads of a batch, failures included, so the completion that brings it to
// the batch's size knows that it is the last.
std::atomic<int32_t> g_DescriptionImageCounter{0};
// Read when ReportProgress() makes an achievement that the cache lacks; a change does not touch
// those made earlier.
std::atomic<bool> g_ShowDefaultBanner{false};
std::mutex g_AchievementCacheLock;
// Null means not loaded yet and makes ReportProgress() load first; an empty map means that the
// load succeeded and the user has no achievements. A new load replaces the whole map, and a reader
// that copied the old pointer keeps that map alive.
std::shared_ptr<std::map<std::string, gamenet::AchievementPtr>> g_AchievementCache;

ScriptingClassPtr GameCenterPlatformClass()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCoreClassTable().gameCenterPlatform : nullptr;
}

const ScriptCoreClassTable* CoreClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCoreClassTable() : nullptr;
}

const char* ErrorText(const gamenet::ErrorPtr& error)
{
    return error != nullptr ? error->localizedDescription.c_str() : "";
}

// A missing text reaches the script as null here, and as an empty string through TextOrEmpty().
// The choice between the two decides whether a script can tell missing from empty.
ScriptingStringPtr TextOrNull(const std::optional<std::string>& text)
{
    return text.has_value() ? CreateScriptingString(text->c_str()) : nullptr;
}

ScriptingStringPtr TextOrEmpty(const std::optional<std::string>& text)
{
    return CreateScriptingString(text.has_value() ? text->c_str() : "");
}

int32_t DateSeconds(double seconds)
{
    // Converting a double outside the integer's range is undefined, so such values, infinities and
    // NaN become 0. The limits allow for truncation: 2147483647.9 still becomes 2147483647, and
    // -2147483648.5 becomes -2147483648, while 2147483648.0 gives 0.
    if (!std::isfinite(seconds) || seconds >= 2147483648.0 || seconds <= -2147483649.0)
        return 0;
    return static_cast<int32_t>(std::trunc(seconds));
}

// Calls an instance method of a script object with raw arguments; a missing method is reported and skipped,
// an exception is logged.
void CallInstanceMethod(ScriptingObjectPtr target, const char* name, void** arguments)
{
    ScriptingClassPtr klass = GetScriptingObjectClass(target);
    const scripthost::HostMethod* method = klass != nullptr ? klass->FindMethod(name, -1) : nullptr;
    if (method == nullptr)
    {
        ReportMessage(FormatString("Couldn't call method %s in class %s because it wasn't found.", name,
                                   GetScriptingClassName(klass))
                          .c_str(),
                      0, "", 0, kModeError);
        return;
    }
    // Nothing here attaches the thread, so a completion needs a ScopedThreadAttach in force around
    // this call; without an attachment the call is given up.
    if (!CheckScriptingThreadAttached())
        return;
    ScriptingExceptionPtr exception = nullptr;
    scripthost::Invoke(method, target, arguments, &exception);
    if (exception != nullptr)
        LogScriptException(exception, 0, "");
}

// --- Photos --------------------------------------------------------------------------------------------------

ScriptingObjectPtr ImageFromPhotoResult(const gamenet::PicturePtr& picture, const gamenet::ErrorPtr& error)
{
    // An error does not rule out a picture: with both, the picture is used as the cached one, and
    // only an error without a picture gives the placeholder. The result is a script object in
    // either case, so the calling thread has to be attached.
    if (error != nullptr)
    {
        PrintConsoleLine("Failed to download image: %s\n", error->localizedDescription.c_str());
        if (error->domain == "GKErrorDomain" && error->code == 3)
            PrintConsoleLine("The user probably does not have a profile photo set up\n");
        if (picture == nullptr)
            return CreateDefaultUserImage();
        PrintConsoleLine("Using cached image\n");
    }
    return TextureFromPlatformImage(picture);
}

// The end-of-list trigger; a failed lookup answers the friends' trigger with false.
void TriggerCallback(int condition, bool success = true)
{
    // The users' trigger carries no value, so a failed user lookup ends for the script like an
    // ordinary one.
    if (condition == kFriendsCondition)
        QueueGameCenterCallback("TriggerFriendsCallbackWrapper", success ? 1 : 0);
    else
        QueueGameCenterCallback("TriggerUsersCallbackWrapper");
}

void ProcessUsers(const std::vector<gamenet::Player>& players, int condition)
{
    const bool friends = condition == kFriendsCondition;
    const int32_t count = static_cast<int32_t>(players.size());
    const bool old = IsOldSystem();
    // The total goes out before any record, ahead of the calls that deliver users by index. It is
    // a direct call like those, since a queued one would run only after them.
    CallGameCenterCallback(friends ? "ClearFriends" : "ClearUsers", count);
    for (int32_t i = 0; i < count; ++i)
    {
        const gamenet::Player& player = players[static_cast<size_t>(i)];
        GcUserProfileData record{};
        {
            ScopedThreadAttach attach;
            record.userName = TextOrNull(player.alias);
            record.userID = TextOrNull(player.playerID);
            record.isFriend = player.isFriend ? 1 : 0;
            // On an old system the placeholder travels with the record and is final. Otherwise the
            // image is null for now, and the photo's completion delivers it later under the same
            // index.
            record.image = old ? CreateDefaultUserImage() : nullptr;
        }
        CallGameCenterCallbackWithData(friends ? "SetFriends" : "SetUser", &record, i);
        if (old)
            continue;
        Network().LoadPhoto(player,
                            [i, count, condition, friends](gamenet::PicturePtr photo, gamenet::ErrorPtr error)
                            {
                                {
                                    ScopedThreadAttach attach;
                                    ScriptingObjectPtr texture = ImageFromPhotoResult(photo, error);
                                    CallGameCenterCallbackWithData(friends ? "SetFriendImage" : "SetUserImage", texture,
                                                                   i);
                                }
                                // Failed photos count as well, since they also deliver an image.
                                // With three players the first two completions see 1 and 2, and
                                // the one that sees 3 resets the counter and sends the end signal.
                                // fetch_add returns the value before the addition, hence the + 1.
                                if (g_PhotoCounter.fetch_add(1) + 1 == count)
                                {
                                    g_PhotoCounter.store(0);
                                    TriggerCallback(condition);
                                }
                            });
    }
    // No photo completion will follow for an empty list or on an old system, so the end signal is
    // sent here. In the other cases the last photo sends it.
    if (count == 0 || old)
        TriggerCallback(condition);
}

void LoadUsers(std::shared_ptr<std::vector<std::string>> identifiers, int condition)
{
    // With nothing to look up the request is still answered, so the script does not wait for an
    // end that never comes. For friends this counts as a success, through the default argument.
    if (identifiers == nullptr || !Classes().player)
    {
        TriggerCallback(condition);
        return;
    }
    Network().LoadPlayers(*identifiers,
                          [condition](std::shared_ptr<std::vector<gamenet::Player>> players, gamenet::ErrorPtr error)
                          {
                              // A missing list without an error is treated as a failure too, since
                              // ProcessUsers() needs a real list.
                              if (error != nullptr || players == nullptr)
                              {
                                  PrintConsoleLine("Error while loading user list\n");
                                  TriggerCallback(condition, false);
                                  return;
                              }
                              ProcessUsers(*players, condition);
                          });
}
} // namespace

// --- Class table -----------------------------------------------------------------------------------------------

void LoadGameKitClasses()
{
    // The lock is held over the whole lookup, so two threads cannot both perform it and no reader
    // sees a half-filled table. The caller must not hold it already.
    std::lock_guard<std::mutex> lock(g_ClassTableLock);
    if (g_ClassesLookedUp)
        return;
    // The framework is there only when the service is; then all eight classes are found.
    if (Network().IsPresent())
        g_Classes = GameKitClasses{true, true, true, true, true, true, true, true};
    g_ClassesLookedUp = true;
}

// Hands out the table itself, where Classes() hands out a copy and also notes the script domain.
// The content stays the same from the first lookup until ResetGameCenterState().
const GameKitClasses& GetGameKitClasses()
{
    LoadGameKitClasses();
    return g_Classes;
}

void SetGameCenterSystemVersionFunction(GameCenterSystemVersionFunction function)
{
    // Passing null goes back to the device's own version.
    g_SystemVersion.store(function != nullptr ? function : &DeviceSystemVersion);
}

// --- Delivery --------------------------------------------------------------------------------------------------

ScopedThreadAttach::ScopedThreadAttach()
{
    if (CurrentThreadIsMainThread())
        return;
    scripthost::Domain* domain = nullptr;
    {
        // The domain is copied out so that the lock is not held during the wait below, which can
        // last two seconds and would block every other user of the local user's record.
        std::lock_guard<std::mutex> lock(g_LocalUserLock);
        domain = g_LocalUserDomain;
    }
    // With every slot held by other completions the answer would be lost: wait for one to come free (they
    // end quickly), two seconds at most.
    ThreadID attached = AttachScriptingThread(domain);
    for (int waited = 0; attached == 0 && waited < 2000; ++waited)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        attached = AttachScriptingThread(domain);
    }
    m_Attached = attached != 0;
}

ScopedThreadAttach::~ScopedThreadAttach()
{
    // Scopes are nested, for example when CallGameCenterCallbackWithData() runs inside a caller's
    // own scope, so each one gives back only the attachment it obtained itself.
    if (m_Attached)
        ReleaseScriptingThreadAttachment();
}

void CallGameCenterCallback(const char* method, int32_t value)
{
    ScopedThreadAttach attach;
    // The host expects an integer or a record by its address and a script object as the pointer
    // itself, which is why CallGameCenterCallbackWithObject() passes its argument without taking
    // an address.
    void* arguments[] = {&value};
    CallStaticMethod(GameCenterPlatformClass(), method, arguments);
}

void CallGameCenterCallbackWithData(const char* method, void* record, int32_t index)
{
    ScopedThreadAttach attach;
    // The first slot takes either the address of a native record or a script object such as a
    // texture; both fit it unchanged, and the script method's signature must match what is passed.
    void* arguments[] = {record, &index};
    CallStaticMethod(GameCenterPlatformClass(), method, arguments);
}

void CallGameCenterCallbackWithObject(const char* method, ScriptingObjectPtr object)
{
    ScopedThreadAttach attach;
    void* arguments[] = {object};
    CallStaticMethod(GameCenterPlatformClass(), method, arguments);
}

void QueueGameCenterCallback(const char* method, int32_t value)
{
    // Only stores the result, so a completion thread can call this without being attached to the
    // script host. The script runs later, in ProcessGameCenterCallbacks().
    Queue().Push(method, value);
}

void QueueGameCenterCallback(const char* method)
{
    // The marker makes the delivery pass no arguments at all. It is therefore not available as a
    // real value: a result equal to it would arrive without its argument.
    Queue().Push(method, kGameCenterNoArgument);
}

void ProcessGameCenterCallbacks()
{
    // The oldest entry is taken off under the lock and called after it is released, so a completion thread
    // that queues meanwhile never waits for a script.
    QueuedResult entry{};
    // One call delivers at most one result, so three queued results need three calls. No
    // attachment is made here, which means that the calling thread must already be able to run
    // scripts.
    if (!Queue().Pop(entry) || entry.method == nullptr)
        return;
    int32_t value = entry.value;
    void* arguments[] = {&value};
    CallStaticMethod(GameCenterPlatformClass(), entry.method, value == kGameCenterNoArgument ? nullptr : arguments);
}

size_t GetPendingGameCenterCallbackCount()
{
    return Queue().Size();
}

// --- Pictures --------------------------------------------------------------------------------------------------

ScriptingObjectPtr CreateDefaultUserImage()
{
    Texture2D* texture = CreateTexture2DFromCode(kTextureFromCodeAwakeMode, kMemTexture);
    // Only size and format are set up; no pixels are written here. Making the script object below
    // needs an attached thread when this runs in a completion.
    texture->InitTexture(kPlaceholderSize, kPlaceholderSize, kTexFormatARGB32, 0, 1);
    return GetOrCreateScriptingObject(texture);
}

ScriptingObjectPtr TextureFromPlatformImage(const gamenet::PicturePtr& picture)
{
    Texture2D* texture = CreateTexture2DFromCode(kTextureFromCodeAwakeMode, kMemTexture);
    // A null picture gives a texture of 0 by 0, so the caller still receives a script object and
    // not null.
    const int width = picture != nullptr ? static_cast<int>(picture->width) : 0;
    const int height = picture != nullptr ? static_cast<int>(picture->height) : 0;
    // The picture's bytes are decoded only after the texture has accepted its size, and a picture
    // without data leaves it as initialized.
    if (texture->InitTexture(width, height, kTexFormatARGB32, 0, 1) && picture != nullptr && !picture->png.empty())
        texture->LoadImage(picture->png.data(), picture->png.size(), false);
    return GetOrCreateScriptingObject(texture);
}

// --- The local user --------------------------------------------------------------------------------------------

GameCenterLocalUser& GetGameCenterLocalUser()
{
    std::unique_lock<std::mutex> lock(g_LocalUserLock);
    if (g_LocalUser == nullptr)
    {
        g_LocalUser = new GameCenterLocalUser();
        // The domain of the thread that creates the user replaces one noted earlier, while a
        // thread without a domain leaves the earlier one in place.
        if (scripthost::Domain* domain = GetCurrentScriptingDomain())
            g_LocalUserDomain = domain;
        // CheckAvailability() reaches NoteScriptDomain(), which takes this same lock. The mutex is
        // not recursive, so calling it with the lock held would deadlock.
        lock.unlock();
        g_LocalUser->CheckAvailability();
    }
    return *g_LocalUser;
}

void GameCenterLocalUser::CheckAvailability()
{
    const GameKitClasses classes = Classes();
    // Both conditions are needed: the class must be there and the system must be 4.1 or later, so
    // 4.1 passes and 4.0 does not. The other methods of the user rely on this stored answer and
    // ask the service nothing without it.
    m_Available = classes.localPlayer && CompareVersionStrings(SystemVersion(), "4.1") >= 0;
    if (!m_Available)
        PrintConsoleLine("Warning, GameCenter is not supported on this device\n");
}

void GameCenterLocalUser::SetUserImage(ScriptingObjectPtr image)
{
    // Completions and script calls can both replace the image, so freeing the old handle and
    // storing the new one form one step under the lock. A null image just lets the old one go. The
    // caller must not hold the lock.
    std::lock_guard<std::mutex> lock(g_LocalUserLock);
    if (g_LocalUserImage != 0)
        ScriptingGCHandleFree(g_LocalUserImage);
    g_LocalUserImage = image != nullptr ? ScriptingGCHandleNew(image) : 0;
}

void GameCenterLocalUser::Authenticate()
{
    // Answers known at once are called directly, here and for a user who is already signed in.
    // Those that depend on the service are queued from its completion.
    if (!m_Available)
    {
        CallGameCenterCallback("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (IsAuthenticated())
    {
        CallGameCenterCallback("AuthenticateCallbackWrapper", 1);
        return;
    }
    Network().Authenticate(
        [this](gamenet::ErrorPtr error)
        {
            // A completion without an error is not enough: the service must also report the user
            // as authenticated, otherwise the answer is a failure.
            if (error != nullptr || !Network().IsAuthenticated())
            {
                PrintConsoleLine("Failed to authenticate local user %s\n", ErrorText(error));
                QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
                return;
            }
            if (IsOldSystem())
            {
                PrintConsoleLine("User authenticated\n");
                {
                    // The attachment covers only the creation and storing of the image; queueing
                    // the answer needs none, so the thread's slot is given back first.
                    ScopedThreadAttach attach;
                    SetUserImage(CreateDefaultUserImage());
                }
                QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
                return;
            }
            PrintConsoleLine("User authenticated (>iOS5)\n");
            // The script's answer waits until the photo has arrived or failed, so an image is
            // already stored when the callback runs. A failed photo does not turn the sign-in into
            // a failure: the answer is still 1.
            Network().LoadLocalPhoto(
                [this](gamenet::PicturePtr photo, gamenet::ErrorPtr photoError)
                {
                    {
                        ScopedThreadAttach attach;
                        SetUserImage(ImageFromPhotoResult(photo, photoError));
                    }
                    QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
                });
        });
}

bool GameCenterLocalUser::IsAuthenticated() const
{
    return m_Available && Network().IsAuthenticated();
}

core::string GameCenterLocalUser::GetUserName() const
{
    // An unavailable service and a user without an alias both give an empty string; GetUserID()
    // treats a missing identifier the same way.
    if (!m_Available)
        return core::string();
    const std::optional<std::string> alias = Network().GetLocalAlias();
    return alias.has_value() ? core::string(alias->c_str()) : core::string();
}

core::string GameCenterLocalUser::GetUserID() const
{
    if (!m_Available)
        return core::string();
    const std::optional<std::string> id = Network().GetLocalPlayerID();
    return id.has_value() ? core::string(id->c_str()) : core::string();
}

bool GameCenterLocalUser::IsUnderage() const
{
    return m_Available && Network().IsUnderage();
}

ScriptingObjectPtr GameCenterLocalUser::GetUserImage()
{
    if (IsAuthenticated())
    {
        // The lock ends with this block, because SetUserImage() below takes it again.
        std::lock_guard<std::mutex> lock(g_LocalUserLock);
        if (g_LocalUserImage != 0)
            if (ScriptingObjectPtr image = GetScriptingObjectFromGCHandle(g_LocalUserImage))
                return image;
    }
    // Reached when no user is authenticated, no image is held or the handle no longer yields an
    // object. The placeholder is stored, so an authenticated user gets the same one next time,
    // while without authentication each call makes a new one.
    ScriptingObjectPtr placeholder = CreateDefaultUserImage();
    SetUserImage(placeholder);
    return placeholder;
}

void GameCenterLocalUser::LoadFriends()
{
    // IsAuthenticated() covers availability as well, so an unsupported device also ends here, and
    // the script is answered directly with 0.
    if (!IsAuthenticated())
    {
        PrintConsoleLine("Must authenticate first\n");
        CallGameCenterCallback("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    Network().LoadFriends(
        [](std::shared_ptr<std::vector<std::string>> identifiers, gamenet::ErrorPtr error)
        {
            if (error != nullptr)
            {
                // A failed lookup is answered as a failure, not as an empty list.
                PrintConsoleLine("Error while loading user list\n");
                TriggerCallback(kFriendsCondition, false);
                return;
            }
            // Friends take two requests: the first gives only identifiers, and this second one
            // turns them into players with names and photos. A missing list without an error is
            // still answered by LoadUsers().
            LoadUsers(std::move(identifiers), kFriendsCondition);
        });
}

void GameCenterLoadUsers(ScriptingArrayPtr identifiers)
{
    if (identifiers == nullptr)
    {
        // A null array goes the same way as a real one, so the users' end signal is still sent.
        LoadUsers(nullptr, 0);
        return;
    }
    auto list = std::make_shared<std::vector<std::string>>();
    const int32_t count = ScriptingArrayLength(identifiers);
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = GetScriptingArrayObjectElement(identifiers, i);
        // The identifiers are copied into native strings, so the request no longer depends on the
        // script's array.
        list->push_back(ScriptingStringToStdString(static_cast<ScriptingStringPtr>(element)).c_str());
    }
    LoadUsers(std::move(list), 0);
}

// --- Achievement descriptions and achievements -----------------------------------------------------------------

namespace
{
void FillAchievementData(GcAchievementData& record, const gamenet::Achievement& achievement)
{
    record.identifier = CreateScriptingString(achievement.identifier.c_str());
    record.percentCompleted = achievement.percentComplete;
    record.completed = achievement.IsCompleted() ? 1 : 0;
    record.hidden = achievement.isHidden ? 1 : 0;
    record.lastReportedDate = DateSeconds(static_cast<double>(achievement.lastReportedDate));
}

// The member pointer selects the element class, so one function makes the arrays for achievements
// and for scores. Without the core class table the result is null, and callers test for that
// before they fill elements.
ScriptingArrayPtr NewRecordArray(ScriptingClassPtr ScriptCoreClassTable::*member, int32_t length)
{
    const ScriptCoreClassTable* classes = CoreClasses();
    return classes != nullptr ? CreateScriptingArray(classes->*member, length) : nullptr;
}

void ReportProgress(const std::string& identifier, double percent);

void SendAchievement(const gamenet::AchievementPtr& achievement)
{
    PrintConsoleLine("Reporting achievement %s, with %f\n", achievement->identifier.c_str(),
                     achievement->percentComplete);
    Network().ReportAchievement(*achievement, [](gamenet::ErrorPtr error)
                                { QueueGameCenterCallback("ProgressCallbackWrapper", error == nullptr ? 1 : 0); });
}

void ReportProgress(const std::string& identifier, double percent)
{
    if (!Classes().achievement)
        return;
    std::shared_ptr<std::map<std::string, gamenet::AchievementPtr>> cache;
    {
        std::lock_guard<std::mutex> lock(g_AchievementCacheLock);
        // Only the pointer is copied under the lock, so the lock is free before a load may be
        // started below.
        cache = g_AchievementCache;
    }
    if (cache == nullptr)
    {
        // The first report loads what the service already knows, since progress can be judged only
        // against that. Its completion stores the cache and calls this function again, which then
        // finds the cache and goes on to the comparison.
        Network().LoadAchievements(
            [identifier, percent](std::shared_ptr<std::vector<gamenet::AchievementPtr>> loaded, gamenet::ErrorPtr error)
            {
                if (error != nullptr || loaded == nullptr)
                {
                    PrintConsoleLine("Failed to populate achievement cache\n");
                    // The report is still answered, as a failure.
                    QueueGameCenterCallback("ProgressCallbackWrapper", 0);
                    return;
                }
                // The map is filled completely before it is published under the lock, so another
                // thread finds either no cache or a full one.
                auto built = std::make_shared<std::map<std::string, gamenet::AchievementPtr>>();
                for (const gamenet::AchievementPtr& a : *loaded)
                {
                    PrintConsoleLine("Adding to cache %s - %f\n", a->identifier.c_str(), a->percentComplete);
                    (*built)[a->identifier] = a;
                }
                {
                    std::lock_guard<std::mutex> lock(g_AchievementCacheLock);
                    g_AchievementCache = built;
                }
                ReportProgress(identifier, percent);
            });
        return;
    }
    gamenet::AchievementPtr toSend;
    {
        // The lock covers both the lookup and the change, because the map and its achievements are
        // shared between threads.
        std::lock_guard<std::mutex> lock(g_AchievementCacheLock);
        PrintConsoleLine("Looking for %s, cache count is %d\n", identifier.c_str(), static_cast<int>(cache->size()));
        auto found = cache->find(identifier);
        if (found != cache->end())
        {
            gamenet::Achievement& cached = *found->second;
            // Progress may only rise, and 100 is final. With 40 cached, a report of 60 is sent and
            // cached, while 40 or 30 is refused. The negated comparison also refuses NaN, for
            // which every ordering test is false.
            if (cached.percentComplete >= 100.0 || !(percent > cached.percentComplete))
                PrintConsoleLine("Already reported %s\n", identifier.c_str());
            else
            {
                cached.percentComplete = percent;
                toSend = found->second;
            }
        }
        else
        {
            // An identifier the cache lacks has no earlier value to compare with, so it is sent
            // whatever its percentage, even 0, and later reports are measured against it.
            auto made = std::make_shared<gamenet::Achievement>();
            made->identifier = identifier;
            made->percentComplete = percent;
            if (!IsOldSystem())
                made->showsCompletionBanner = g_ShowDefaultBanner.load();
            (*cache)[identifier] = made;
            toSend = made;
        }
    }
    // The service is called only after the cache lock is released. A refused report is still
    // answered, with 0, so the script gets a result either way.
    if (toSend != nullptr)
        SendAchievement(toSend);
    else
        QueueGameCenterCallback("ProgressCallbackWrapper", 0);
}
} // namespace

void GameCenterLoadAchievementDescriptions()
{
    if (!Classes().achievementDescription)
        return;
    Network().LoadAchievementDescriptions(
        [](std::shared_ptr<std::vector<gamenet::AchievementDescription>> descriptions, gamenet::ErrorPtr error)
        {
            if (error != nullptr || descriptions == nullptr)
            {
                PrintConsoleLine("Failed to load achievement descriptions %s\n", ErrorText(error));
                // The two entries are delivered in this order, so the script empties its list
                // before it is told that the load has ended.
                QueueGameCenterCallback("ClearAchievementDescriptions", 0);
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                return;
            }
            const int32_t count = static_cast<int32_t>(descriptions->size());
            // Called directly, unlike in the failure case: the records below are delivered
            // directly as well, and a queued clear would run after them and discard them.
            CallGameCenterCallback("ClearAchievementDescriptions", count);
            if (count == 0)
            {
                PrintConsoleLine("Achievement description loading was successful but none were returned\n");
                // Without descriptions there are no image completions to send the end signal, so
                // it is queued here.
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                return;
            }
            for (int32_t i = 0; i < count; ++i)
            {
                const gamenet::AchievementDescription& d = (*descriptions)[static_cast<size_t>(i)];
                {
                    ScopedThreadAttach attach;
                    GcAchievementDescriptionData record{};
                    // Missing texts reach the script as empty strings, so these fields are not
                    // null because a text is absent, unlike the names in a user record.
                    record.identifier = TextOrEmpty(d.identifier);
                    record.title = TextOrEmpty(d.title);
                    record.achievedDescription = TextOrEmpty(d.achievedDescription);
                    record.unachievedDescription = TextOrEmpty(d.unachievedDescription);
                    record.hidden = d.isHidden ? 1 : 0;
                    record.points = d.maximumPoints;
                    CallGameCenterCallbackWithData("SetAchievementDescription", &record, i);
                }
                Network().LoadDescriptionImage(d,
                                               [i, count](gamenet::PicturePtr image, gamenet::ErrorPtr imageError)
                                               {
                                                   // Failed images are counted too; otherwise a single
                                                   // failure would keep the end signal from being sent.
                                                   g_DescriptionImageCounter.fetch_add(1);
                                                   if (imageError != nullptr)
                                                       PrintConsoleLine("Failed to load achievement image nr %d\n", i);
                                                   else
                                                   {
                                                       ScopedThreadAttach attach;
                                                       ScriptingObjectPtr texture = TextureFromPlatformImage(image);
                                                       CallGameCenterCallbackWithData("SetAchievementDescriptionImage",
                                                                                      texture, i);
                                                   }
                                                   // A local copy, because a failed exchange overwrites
                                                   // it with the counter's actual value. With five
                                                   // descriptions, a completion that finds 5 sets the
                                                   // counter back to 0 and queues the end signal in one
                                                   // atomic step, so two completions cannot both do it
                                                   // for the same batch.
                                                   int32_t finished = count;
                                                   if (g_DescriptionImageCounter.compare_exchange_strong(finished, 0))
                                                       QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                                               });
            }
        });
}

void GameCenterLoadAchievements()
{
    if (!Classes().achievement)
        return;
    Network().LoadAchievements(
        [](std::shared_ptr<std::vector<gamenet::AchievementPtr>> achievements, gamenet::ErrorPtr error)
        {
            // The attachment spans the whole completion, since creating the array, filling it and
            // calling the script all need it.
            ScopedThreadAttach attach;
            if (error != nullptr || achievements == nullptr)
            {
                PrintConsoleLine("Failed to load achievements %s\n", ErrorText(error));
                // A failure is answered with an array of length 0, so the script reads it as
                // having no achievements.
                CallGameCenterCallbackWithObject("AchievementCallbackWrapper",
                                                 NewRecordArray(&ScriptCoreClassTable::gcAchievementData, 0));
                return;
            }
            const int32_t count = static_cast<int32_t>(achievements->size());
            ScriptingArrayPtr array = NewRecordArray(&ScriptCoreClassTable::gcAchievementData, count);
            PrintConsoleLine("Achievements loaded %d\n", count);
            auto cache = std::make_shared<std::map<std::string, gamenet::AchievementPtr>>();
            for (int32_t i = 0; i < count; ++i)
            {
                const gamenet::AchievementPtr& a = (*achievements)[static_cast<size_t>(i)];
                PrintConsoleLine("Nr %d: %s - %d - %lld\n", i, a->identifier.c_str(), a->IsCompleted() ? 1 : 0,
                                 static_cast<long long>(a->lastReportedDate));
                (*cache)[a->identifier] = a;
                // The records lie inside the array itself, so each is written in place at its
                // index. This needs the native struct to have the same size and layout as the
                // script's element type. Without an array the loop still goes on to fill the
                // cache.
                if (array != nullptr)
                    FillAchievementData(*static_cast<GcAchievementData*>(
                                            ScriptingArrayElementAddress(array, i, sizeof(GcAchievementData))),
                                        *a);
            }
            {
                // The fresh map replaces the one ReportProgress() compares with, so later reports
                // are judged against the values just loaded.
                std::lock_guard<std::mutex> lock(g_AchievementCacheLock);
                g_AchievementCache = cache;
            }
            CallGameCenterCallbackWithObject("AchievementCallbackWrapper", array);
        });
}

void GameCenterReportProgress(const char* identifier, double percent)
{
    // A null name becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    ReportProgress(identifier != nullptr ? identifier : "", percent);
}

void GameCenterResetAllAchievements()
{
    if (!Classes().achievement)
        return;
    Network().ResetAchievements(
        [](gamenet::ErrorPtr error)
        { QueueGameCenterCallback("TriggerResetAchievementCallback", error == nullptr ? 1 : 0); });
}

void GameCenterSetShowDefaultAchievementBanner(bool flag)
{
    g_ShowDefaultBanner.store(flag);
}

void GameCenterReportScore(int64_t score, const char* category)
{
    if (!Classes().score)
        return;
    gamenet::Score report;
    // A null category leaves the optional field unset, which differs from an empty name.
    if (category != nullptr)
        report.category = category;
    report.value = score;
    Network().ReportScore(report, [](gamenet::ErrorPtr error)
                          { QueueGameCenterCallback("ScoreCallbackWrapper", error == nullptr ? 1 : 0); });
}

// --- The two views ---------------------------------------------------------------------------------------------

// Presents the view over the root view controller, animated; false when the platform refuses.
bool PresentGameView(const gamenet::GameViewControllerPtr& view)
{
    return Network().PresentViewController(view, ShellRootViewController(), true);
}

// The view, once finished, is let go and dismissed, and the wrapper ends its own life.
void FinishGameView(gamenet::GameViewControllerPtr& view, gamenet::GameViewControllerDelegate* wrapper)
{
    // The reference points at a member of the wrapper, so it is released before the delete. After
    // the delete neither may be touched, and the dismissal uses only the service.
    view.reset();
    delete wrapper;
    Network().DismissViewController(true);
}

// The wrapper must be created with new, because it deletes itself: here when there is no view or
// the presentation is refused, otherwise when the view has finished. The caller must not use it
// after this call.
void AchievementWrapper::showAchievementsUI()
{
    if (GetGameKitClasses().achievementViewController)
        m_AchievementsView = Network().CreateViewController(gamenet::GameViewKind::kAchievements);
    if (m_AchievementsView == nullptr)
    {
        delete this; // nothing will ever finish: the wrapper goes now
        return;
    }
    // Set before the view is presented, since the finish call to this delegate is what ends the
    // wrapper's life after a successful presentation.
    m_AchievementsView->delegate = this;
    if (!PresentGameView(m_AchievementsView))
        delete this;
}

void AchievementWrapper::GameViewControllerDidFinish(gamenet::GameViewController&)
{
    FinishGameView(m_AchievementsView, this);
}

void LeaderboardWrapper::showLeaderboardUI(const char* category, int32_t timeScope)
{
    if (GetGameKitClasses().leaderboardViewController)
        m_LeaderboardController = Network().CreateViewController(gamenet::GameViewKind::kLeaderboard);
    if (m_LeaderboardController == nullptr)
    {
        delete this;
        return;
    }
    m_LeaderboardController->delegate = this;
    // The time scope is applied only together with a category; without one, both stay as the view
    // was created.
    if (category != nullptr)
    {
        m_LeaderboardController->category = category;
        m_LeaderboardController->timeScope = timeScope;
    }
    if (!PresentGameView(m_LeaderboardController))
        delete this;
}

void LeaderboardWrapper::GameViewControllerDidFinish(gamenet::GameViewController&)
{
    FinishGameView(m_LeaderboardController, this);
}

void GameCenterShowAchievementsUI()
{
    (new AchievementWrapper())->showAchievementsUI();
}

void GameCenterShowLeaderboardUI()
{
    (new LeaderboardWrapper())->showLeaderboardUI(nullptr, 2);
}

void GameCenterShowSpecificLeaderboardUI(const char* category, int32_t timeScope)
{
    (new LeaderboardWrapper())->showLeaderboardUI(category, timeScope);
}

// --- Scores and leaderboards -----------------------------------------------------------------------------------

struct NativeLeaderboard::State
{
    gamenet::LeaderboardPtr platform;
    // Guards the fields below only: nothing holds it while calling into the script host, whose lock a
    // finalizer (Dispose, then Release) already holds when it takes this one.
    std::mutex lock;
    ScriptingGCHandle script = 0;           // the script GcLeaderboard; 0 once released
    int32_t callsInFlight = 0;              // completions calling the script object through `script`
    std::vector<ScriptingGCHandle> retired; // handles let go while a completion still used them

    // Replaces the held handle; the old one is returned to be freed by the caller, or kept for the last
    // completion still calling through it.
    ScriptingGCHandle Exchange(ScriptingGCHandle replacement)
    {
        std::lock_guard<std::mutex> guard(lock);
        const ScriptingGCHandle old = script;
        script = replacement;
        // While a completion calls through the old handle it must stay valid. If Release() swaps
        // handle 7 for 0 during such a call, 7 goes into the retired list, 0 is returned so that
        // the caller frees nothing, and the completion frees 7 when it is done.
        if (old != 0 && callsInFlight > 0)
        {
            retired.push_back(old);
            return 0;
        }
        return old;
    }
};

namespace
{
void FillScoreData(GcScoreData& record, const gamenet::Score& score)
{
    record.category = TextOrNull(score.category);
    record.value = score.value;
    record.date = DateSeconds(score.date);
    record.formattedValue = TextOrNull(score.formattedValue);
    record.playerID = TextOrNull(score.playerID);
    record.rank = score.rank;
}

void SendLeaderboardSummary(ScriptingObjectPtr target, const gamenet::Leaderboard& leaderboard)
{
    // Without a local score SetLocalScore is not called, so the script object keeps the one it
    // had.
    if (leaderboard.localPlayerScore.has_value())
    {
        GcScoreData record{};
        FillScoreData(record, *leaderboard.localPlayerScore);
        void* arguments[] = {&record};
        CallInstanceMethod(target, "SetLocalScore", arguments);
    }
    else
        PrintConsoleLine("No local player score found\n");
    const ScriptCoreClassTable* classes = CoreClasses();
    // The maximum range boxed as the host's unsigned 32-bit integer.
    const uint32_t range = leaderboard.maxRange;
    // The number is passed as an object, so it has to be boxed; if the class is not available, the
    // script receives null instead.
    ScriptingObjectPtr boxed =
        classes != nullptr && classes->uInt32 != nullptr ? scripthost::Box(classes->uInt32, &range) : nullptr;
    void* rangeArguments[] = {boxed};
    CallInstanceMethod(target, "SetMaxRange", rangeArguments);
    void* titleArguments[] = {TextOrEmpty(leaderboard.title)};
    CallInstanceMethod(target, "SetTitle", titleArguments);
}

// Loads the leaderboard's scores; `state` is null in static mode (GameCenterLoadScores).
void LoadScoresInto(const gamenet::LeaderboardPtr& platform, std::shared_ptr<NativeLeaderboard::State> state)
{
    // The completion holds its own references to the leaderboard and the state, so both live until
    // it has run, even if the script releases its leaderboard meanwhile.
    Network().LoadScores(
        platform,
        [platform, state](std::shared_ptr<std::vector<gamenet::Score>> scores, gamenet::ErrorPtr error)
        {
            ScopedThreadAttach attach;
            // A missing list counts as empty, so the array is made with length 0 and the loop
            // below does not run.
            const int32_t count = scores != nullptr ? static_cast<int32_t>(scores->size()) : 0;
            ScriptingArrayPtr array = NewRecordArray(&ScriptCoreClassTable::gcScoreData, count);
            if (error != nullptr)
            {
                PrintConsoleLine("Failed to load scores %s\n", ErrorText(error));
                if (state != nullptr)
                    QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
            }
            else
            {
                for (int32_t i = 0; i < count && array != nullptr; ++i)
                {
                    const gamenet::Score& score = (*scores)[static_cast<size_t>(i)];
                    PrintConsoleLine("Nr %d: %s - %s - %f\n", i, score.playerID.value_or("").c_str(),
                                     score.formattedValue.value_or("").c_str(), score.date);
                    FillScoreData(
                        *static_cast<GcScoreData*>(ScriptingArrayElementAddress(array, i, sizeof(GcScoreData))), score);
                }
                if (state != nullptr)
                {
                    // The script object is reached only while the record is not released. A Dispose on
                    // another thread during the calls leaves the handle to this completion to free.
                    ScriptingGCHandle handle = 0;
                    {
                        std::lock_guard<std::mutex> lock(state->lock);
                        handle = state->script;
                        if (handle != 0)
                            ++state->callsInFlight;
                    }
                    if (handle != 0)
                    {
                        // The handle may no longer yield an object; the calls are then skipped,
                        // but the count of calls in flight is still taken down below.
                        if (ScriptingObjectPtr target = GetScriptingObjectFromGCHandle(handle))
                        {
                            void* arguments[] = {array};
                            CallInstanceMethod(target, "SetScores", arguments);
                            SendLeaderboardSummary(target, *platform);
                        }
                        // The last completion takes the whole list under the lock and frees the
                        // handles after letting go of it, because freeing enters the script host
                        // and the state's lock must not be held then.
                        std::vector<ScriptingGCHandle> retired;
                        {
                            std::lock_guard<std::mutex> lock(state->lock);
                            if (--state->callsInFlight == 0)
                                retired.swap(state->retired);
                        }
                        for (ScriptingGCHandle old : retired)
                            ScriptingGCHandleFree(old);
                    }
                    // Queued after the scores, range and title were set, so the script object is
                    // complete when its callback runs. It is queued even when the object was
                    // released and received nothing.
                    QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
                }
            }
            // Static mode has no success value: after an error the script receives the array
            // without any records filled in.
            if (state == nullptr)
                CallGameCenterCallbackWithObject("ScoreLoaderCallbackWrapper", array);
        });
}
} // namespace

void GameCenterLoadScores(const char* category)
{
    if (!Classes().leaderboard)
        return;
    auto platform = std::make_shared<gamenet::Leaderboard>();
    if (category != nullptr)
        platform->category = category;
    platform->timeScope = 2;
    // Location 1 with length 1 asks for a single score, the one at the first position.
    platform->rangeLocation = 1;
    platform->rangeLength = 1;
    LoadScoresInto(platform, nullptr);
}

NativeLeaderboard* NativeLeaderboard::Create()
{
    // The caller owns the result and ends it with Release(). The state is a separate shared
    // object, so a running load can outlive this one.
    auto* made = new NativeLeaderboard();
    made->m_State = std::make_shared<State>();
    made->m_State->platform = std::make_shared<gamenet::Leaderboard>();
    return made;
}

NativeLeaderboard* NativeLeaderboard::CreateWithPlayerIDs(ScriptingArrayPtr identifiers)
{
    NativeLeaderboard* made = Create();
    const int32_t count = ScriptingArrayLength(identifiers);
    for (int32_t i = 0; i < count; ++i)
        made->m_State->platform->playerIDs.push_back(
            ScriptingStringToStdString(static_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(identifiers, i)))
                .c_str());
    return made;
}

void NativeLeaderboard::SetScriptObject(ScriptingObjectPtr leaderboard)
{
    // The new handle is made before the state's lock is taken and the old one is freed after it is
    // released, so the script host is not entered with the lock held. A null object just detaches
    // the script side.
    const ScriptingGCHandle old = m_State->Exchange(leaderboard != nullptr ? ScriptingGCHandleNew(leaderboard) : 0);
    if (old != 0)
        ScriptingGCHandleFree(old);
}

void NativeLeaderboard::LoadScores(const char* category, int32_t start, int32_t length, int32_t playerScope,
                                   int32_t timeScope)
{
    if (!Classes().leaderboard)
        return;
    gamenet::Leaderboard& platform = *m_State->platform;
    // The platform object is reused from load to load, so a null category must clear the earlier
    // one; otherwise the new request would still be limited to it.
    if (category != nullptr)
        platform.category = category;
    else
        platform.category.reset();
    platform.timeScope = timeScope;
    platform.playerScope = playerScope;
    platform.rangeLocation = start;
    platform.rangeLength = length;
    LoadScoresInto(m_State->platform, m_State);
}

bool NativeLeaderboard::IsLoading() const
{
    return m_State->platform->IsLoading();
}

void NativeLeaderboard::Release()
{
    // With the handle at 0, a completion that has not yet reached the script object skips it. One
    // that is already calling keeps the old handle and frees it itself, in which case 0 comes back
    // here.
    const ScriptingGCHandle old = m_State->Exchange(0);
    if (old != 0)
        ScriptingGCHandleFree(old);
    // A completion still in flight holds its own reference to the state.
    delete this;
}

// --- Reset -----------------------------------------------------------------------------------------------------

void ResetGameCenterState()
{
    {
        // The locks are taken one after the other and never together, so this adds no lock order
        // to keep. The function installed for the system version is left in place.
        std::lock_guard<std::mutex> lock(g_ClassTableLock);
        g_Classes = GameKitClasses();
        g_ClassesLookedUp = false;
    }
    {
        std::lock_guard<std::mutex> lock(g_LocalUserLock);
        delete g_LocalUser;
        g_LocalUser = nullptr;
        // The next request notes the domain again; until then a completion thread has none to
        // attach to.
        g_LocalUserDomain = nullptr;
        if (g_LocalUserImage != 0)
            ScriptingGCHandleFree(g_LocalUserImage);
        g_LocalUserImage = 0;
    }
    // Results not yet delivered are dropped, so a script does not receive answers to requests made
    // before the reset.
    Queue().Clear();
    g_PhotoCounter.store(0);
    g_DescriptionImageCounter.store(0);
    g_ShowDefaultBanner.store(false);
    {
        std::lock_guard<std::mutex> lock(g_AchievementCacheLock);
        // With no cache, the next progress report loads the achievements again before it compares.
        g_AchievementCache.reset();
    }
}
