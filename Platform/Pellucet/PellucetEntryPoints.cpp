/*
 * Exposes the pellucet service as flat C functions, plus a table that pairs each function's name
 * with its address. A call follows one path: Text turns incoming C strings into std::string, a
 * single call on Service::Get() does the work, and Copy turns a string result into memory the
 * caller can own. Checks on values are left to the service, apart from the attachment buffer's
 * pointer and length. Nothing is stored here but the constant table. A new entry therefore needs
 * its declaration in the header, its forwarding body and a row in the table.
 */
#include "Platform/Pellucet/PellucetEntryPoints.h"

#include "Platform/Core/PluginEntryText.h"
#include "Platform/Pellucet/PellucetService.h"

#include <cstring>
#include <string>
#include <utility>

namespace
{
using pellucet::Service;

using pluginentry::Copy;
using pluginentry::Entry;
using pluginentry::Text;
} // namespace

// C linkage keeps the names unmangled, so that they can be found by plain name. It also rules out
// overloads, which is why variants such as the one-field and two-field prompts have names of their
// own.
extern "C"
{
    bool _pellucetApplicationCanOpenUrl(const char* url)
    {
        return Service::Get().CanOpenUrl(Text(url));
    }

    char* _pellucetGetCurrentLanguage()
    {
        // The copy is separate from the service's string, so it stays valid after that string is
        // gone, until the caller frees it.
        return Copy(Service::Get().CurrentLanguage());
    }

    char* _pellucetLocaleObjectForKey(bool useAutoUpdatingLocale, const char* key)
    {
        return Copy(Service::Get().LocaleObjectForKey(useAutoUpdatingLocale, Text(key)));
    }

    char* _pellucetGetLocalizedString(const char* key, const char* defaultValue)
    {
        return Copy(Service::Get().LocalizedString(Text(key), Text(defaultValue)));
    }

    void _pellucetShowAlertWithTitleMessageAndButtons(const char* title, const char* message, const char* buttons)
    {
        // The button captions go on as the one text that arrived; nothing is parsed here.
        Service::Get().ShowAlert(Text(title), Text(message), Text(buttons));
    }

    void _pellucetShowPromptWithOneField(const char* title, const char* message, const char* placeholder,
                                         bool autocorrect)
    {
        // The braces build a one-element list, so both prompt entries share ShowPrompt and differ
        // only in the list's length. A null placeholder still counts as an element, because Text
        // makes it an empty string.
        Service::Get().ShowPrompt(Text(title), Text(message), {Text(placeholder)}, autocorrect);
    }

    void _pellucetShowPromptWithTwoFields(const char* title, const char* message, const char* placeholder1,
                                          const char* placeholder2, bool autocorrect)
    {
        // Order matters: DrawAlert masks what is typed into the field at index 1, so the
        // password's placeholder belongs second.
        Service::Get().ShowPrompt(Text(title), Text(message), {Text(placeholder1), Text(placeholder2)}, autocorrect);
    }

    void _pellucetShowWebPage(const char* url, bool showControls)
    {
        Service::Get().ShowWebPage(Text(url), showControls);
    }

    bool _pellucetIsEmailAvailable()
    {
        return Service::Get().IsEmailAvailable();
    }

    bool _pellucetIsSMSAvailable()
    {
        return Service::Get().IsSmsAvailable();
    }

    void _pellucetShowMailComposer(const char* to, const char* subject, const char* body, bool isHtml)
    {
        // Only the mail texts and the HTML flag are filled in. The view's kind and attachment are
        // left as its construction made them.
        pellucet::PendingView composer;
        composer.to = Text(to);
        composer.subject = Text(subject);
        composer.body = Text(body);
        composer.isHtml = isHtml;
        // The move lets the service take over the strings without copying them, so composer must
        // not be read after this line.
        Service::Get().ShowMailComposer(std::move(composer));
    }

    void _pellucetShowMailComposerWithRawAttachment(const uint8_t* data, int32_t length, const char* mimeType,
                                                    const char* attachmentName, const char* to, const char* subject,
                                                    const char* body, bool isHtml)
    {
        pellucet::PendingView composer;
        // A null buffer or a length of zero or less leaves the attachment empty, and the composer
        // still opens. Since length is signed, the test also keeps data + length from pointing
        // before data. The bytes are copied, so a length of 3 takes data[0] to data[2] and the
        // view keeps no pointer to the caller's buffer.
        if (data != nullptr && length > 0)
            composer.attachment.assign(data, data + length);
        composer.mimeType = Text(mimeType);
        // Set whether or not there were bytes. DrawAlert's "Attached:" line depends on this name
        // alone, not on the attachment's content.
        composer.attachmentName = Text(attachmentName);
        composer.to = Text(to);
        composer.subject = Text(subject);
        composer.body = Text(body);
        composer.isHtml = isHtml;
        Service::Get().ShowMailComposer(std::move(composer));
    }

    void _pellucetShowSMSComposer(const char* recipients, const char* body)
    {
        // Recipients go on as the single text that arrived; the list DrawAlert joins with commas
        // is not built here.
        Service::Get().ShowSmsComposer(Text(recipients), Text(body));
    }

    void _pellucetShowActivityView()
    {
        // Empty braces pass the view's default settings. The two bezel entries below call the same
        // method with the settings filled in.
        Service::Get().ShowActivityView({});
    }

    void _pellucetHideActivityView()
    {
        Service::Get().HideActivityView();
    }

    void _pellucetShowBezelActivityViewWithLabel(const char* label)
    {
        // The values are matched by position: flag, label, image path. The last two are both
        // strings, so swapping them would still compile. The empty path stands for a bezel without
        // an image.
        Service::Get().ShowActivityView({true, Text(label), std::string()});
    }

    void _pellucetShowBezelActivityViewWithImage(const char* label, const char* imagePath)
    {
        Service::Get().ShowActivityView({true, Text(label), Text(imagePath)});
    }

    void _pellucetAskForReview(int32_t launchCount, float hoursBetweenPrompts, const char* title, const char* message,
                               const char* storeAppId)
    {
        // Neither the launch count nor the hours are judged here; whether a prompt appears now is
        // up to the service. The immediate variant below has no such limits to pass.
        Service::Get().AskForReview(launchCount, hoursBetweenPrompts, Text(title), Text(message), Text(storeAppId));
    }

    void _pellucetAskForReviewImmediately(const char* title, const char* message, const char* storeAppId)
    {
        Service::Get().AskForReviewImmediately(Text(title), Text(message), Text(storeAppId));
    }

    void _pellucetOpenAppStoreReviewPage(const char* storeAppId)
    {
        Service::Get().OpenAppStoreReviewPage(Text(storeAppId));
    }

    void _pellucetSetPopoverPoint(float x, float y)
    {
        Service::Get().SetPopoverPoint(x, y);
    }

    void _pellucetPromptForPhoto(float scaledToSize, int32_t type, float jpegCompression, bool allowsEditing)
    {
        // Size, type and compression are forwarded as they come, with no clamping to a range.
        Service::Get().PromptForPhoto(scaledToSize, type, jpegCompression, allowsEditing);
    }

    void _pellucetPromptForMultiplePhotos(int32_t maxCount, float scaledToSize, float jpegCompression)
    {
        Service::Get().PromptForMultiplePhotos(maxCount, scaledToSize, jpegCompression);
    }

    void _pellucetResizeImageAtPath(const char* path, float width, float height)
    {
        Service::Get().ResizeImageAtPath(Text(path), width, height);
    }

    char* _pellucetGetImageSize(const char* path)
    {
        // The size is returned as text rather than as two numbers, so the caller has to parse it
        // and then free it.
        return Copy(Service::Get().GetImageSize(Text(path)));
    }

    void _pellucetSaveImageToPhotoAlbum(const char* path)
    {
        Service::Get().SaveImageToPhotoAlbum(Text(path));
    }

    void _pellucetSetPushServiceCredentials(const char* appKey, const char* appSecret, const char* alias)
    {
        Service::Get().SetPushServiceCredentials(Text(appKey), Text(appSecret), Text(alias));
    }

    void _pellucetRegisterForRemoteNotifications(int32_t types)
    {
        // The value is passed on whole, without testing it for unknown types.
        Service::Get().RegisterForRemoteNotifications(types);
    }

    int32_t _pellucetGetEnabledRemoteNotificationTypes()
    {
        return Service::Get().GetEnabledRemoteNotificationTypes();
    }

    int32_t _pellucetGetBadgeCount()
    {
        return Service::Get().GetBadgeCount();
    }

    void _pellucetSetBadgeCount(int32_t count)
    {
        Service::Get().SetBadgeCount(count);
    }

    int32_t _pellucetGetStatusBarOrientation()
    {
        return Service::Get().GetStatusBarOrientation();
    }

    void _pellucetInlineWebViewShow(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        Service::Get().InlineWebViewShow(x, y, width, height);
    }

    void _pellucetInlineWebViewClose()
    {
        Service::Get().InlineWebViewClose();
    }

    void _pellucetInlineWebViewSetUrl(const char* url)
    {
        Service::Get().InlineWebViewSetUrl(Text(url));
    }

    void _pellucetInlineWebViewSetFrame(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        Service::Get().InlineWebViewSetFrame(x, y, width, height);
    }

    char* _pellucetGetContacts(int32_t first, int64_t count)
    {
        // The two integers differ in width, 32 bits for first and 64 for count. The script side
        // declares the same widths, so changing one here alone would break the call.
        return Copy(Service::Get().GetContacts(first, count));
    }
}

namespace pellucet
{
// The table is static, so the returned pointer stays valid for the rest of the program and must
// not be freed. Every address is stored as a plain void (*)(), so a caller has to cast it back to
// the entry's real signature before calling; a call through the wrong type is undefined behaviour.
const EntryPoint* GetEntryPoints(int32_t* outCount)
{
    // The compiler does not check that a row's name matches its function, so both halves have to
    // be changed together when an entry is renamed.
    static const EntryPoint kEntries[] = {
        {"_pellucetApplicationCanOpenUrl", Entry(&_pellucetApplicationCanOpenUrl)},
        {"_pellucetGetCurrentLanguage", Entry(&_pellucetGetCurrentLanguage)},
        {"_pellucetLocaleObjectForKey", Entry(&_pellucetLocaleObjectForKey)},
        {"_pellucetGetLocalizedString", Entry(&_pellucetGetLocalizedString)},
        {"_pellucetShowAlertWithTitleMessageAndButtons", Entry(&_pellucetShowAlertWithTitleMessageAndButtons)},
        {"_pellucetShowPromptWithOneField", Entry(&_pellucetShowPromptWithOneField)},
        {"_pellucetShowPromptWithTwoFields", Entry(&_pellucetShowPromptWithTwoFields)},
        {"_pellucetShowWebPage", Entry(&_pellucetShowWebPage)},
        {"_pellucetIsEmailAvailable", Entry(&_pellucetIsEmailAvailable)},
        {"_pellucetIsSMSAvailable", Entry(&_pellucetIsSMSAvailable)},
        {"_pellucetShowMailComposer", Entry(&_pellucetShowMailComposer)},
        {"_pellucetShowMailComposerWithRawAttachment", Entry(&_pellucetShowMailComposerWithRawAttachment)},
        {"_pellucetShowSMSComposer", Entry(&_pellucetShowSMSComposer)},
        {"_pellucetShowActivityView", Entry(&_pellucetShowActivityView)},
        {"_pellucetHideActivityView", Entry(&_pellucetHideActivityView)},
        {"_pellucetShowBezelActivityViewWithLabel", Entry(&_pellucetShowBezelActivityViewWithLabel)},
        {"_pellucetShowBezelActivityViewWithImage", Entry(&_pellucetShowBezelActivityViewWithImage)},
        {"_pellucetAskForReview", Entry(&_pellucetAskForReview)},
        {"_pellucetAskForReviewImmediately", Entry(&_pellucetAskForReviewImmediately)},
        {"_pellucetOpenAppStoreReviewPage", Entry(&_pellucetOpenAppStoreReviewPage)},
        {"_pellucetSetPopoverPoint", Entry(&_pellucetSetPopoverPoint)},
        {"_pellucetPromptForPhoto", Entry(&_pellucetPromptForPhoto)},
        {"_pellucetPromptForMultiplePhotos", Entry(&_pellucetPromptForMultiplePhotos)},
        {"_pellucetResizeImageAtPath", Entry(&_pellucetResizeImageAtPath)},
        {"_pellucetGetImageSize", Entry(&_pellucetGetImageSize)},
        {"_pellucetSaveImageToPhotoAlbum", Entry(&_pellucetSaveImageToPhotoAlbum)},
        {"_pellucetSetPushServiceCredentials", Entry(&_pellucetSetPushServiceCredentials)},
        {"_pellucetRegisterForRemoteNotifications", Entry(&_pellucetRegisterForRemoteNotifications)},
        {"_pellucetGetEnabledRemoteNotificationTypes", Entry(&_pellucetGetEnabledRemoteNotificationTypes)},
        {"_pellucetGetBadgeCount", Entry(&_pellucetGetBadgeCount)},
        {"_pellucetSetBadgeCount", Entry(&_pellucetSetBadgeCount)},
        {"_pellucetGetStatusBarOrientation", Entry(&_pellucetGetStatusBarOrientation)},
        {"_pellucetInlineWebViewShow", Entry(&_pellucetInlineWebViewShow)},
        {"_pellucetInlineWebViewClose", Entry(&_pellucetInlineWebViewClose)},
        {"_pellucetInlineWebViewSetUrl", Entry(&_pellucetInlineWebViewSetUrl)},
        {"_pellucetInlineWebViewSetFrame", Entry(&_pellucetInlineWebViewSetFrame)},
        {"_pellucetGetContacts", Entry(&_pellucetGetContacts)},
    };
    // The count may be declined with null, but the table has no end marker, so a caller that walks
    // it needs the number. It is worked out from the array and follows added rows by itself: with
    // 8-byte pointers a row takes 16 bytes, and 592 / 16 = 37.
    if (outCount != nullptr)
        *outCount = static_cast<int32_t>(sizeof(kEntries) / sizeof(kEntries[0]));
    return kEntries;
}
} // namespace pellucet
