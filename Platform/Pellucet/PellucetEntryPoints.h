#pragma once
// The device-utilities plugin's C entry points, as the script side declares them: 32-bit integers and
// floats, 64-bit integers, one-byte booleans, UTF-8 strings (null taken as "") and a byte buffer with its
// length. A string result is a new copy made with malloc that the caller frees; lists of strings arrive as
// one JSON array text. Each forwards to pellucet::Service::Get().

#include <cstdint>

extern "C"
{
    bool _pellucetApplicationCanOpenUrl(const char* url);
    char* _pellucetGetCurrentLanguage();
    char* _pellucetLocaleObjectForKey(bool useAutoUpdatingLocale, const char* key);
    char* _pellucetGetLocalizedString(const char* key, const char* defaultValue);
    void _pellucetShowAlertWithTitleMessageAndButtons(const char* title, const char* message, const char* buttons);
    void _pellucetShowPromptWithOneField(const char* title, const char* message, const char* placeholder,
                                         bool autocorrect);
    void _pellucetShowPromptWithTwoFields(const char* title, const char* message, const char* placeholder1,
                                          const char* placeholder2, bool autocorrect);
    void _pellucetShowWebPage(const char* url, bool showControls);
    bool _pellucetIsEmailAvailable();
    bool _pellucetIsSMSAvailable();
    void _pellucetShowMailComposer(const char* to, const char* subject, const char* body, bool isHtml);
    void _pellucetShowMailComposerWithRawAttachment(const uint8_t* data, int32_t length, const char* mimeType,
                                                    const char* attachmentName, const char* to, const char* subject,
                                                    const char* body, bool isHtml);
    void _pellucetShowSMSComposer(const char* recipients, const char* body);
    void _pellucetShowActivityView();
    void _pellucetHideActivityView();
    void _pellucetShowBezelActivityViewWithLabel(const char* label);
    void _pellucetShowBezelActivityViewWithImage(const char* label, const char* imagePath);
    void _pellucetAskForReview(int32_t launchCount, float hoursBetweenPrompts, const char* title, const char* message,
                               const char* storeAppId);
    void _pellucetAskForReviewImmediately(const char* title, const char* message, const char* storeAppId);
    void _pellucetOpenAppStoreReviewPage(const char* storeAppId);
    void _pellucetSetPopoverPoint(float x, float y);
    void _pellucetPromptForPhoto(float scaledToSize, int32_t type, float jpegCompression, bool allowsEditing);
    void _pellucetPromptForMultiplePhotos(int32_t maxCount, float scaledToSize, float jpegCompression);
    void _pellucetResizeImageAtPath(const char* path, float width, float height);
    char* _pellucetGetImageSize(const char* path);
    void _pellucetSaveImageToPhotoAlbum(const char* path);
    void _pellucetSetPushServiceCredentials(const char* appKey, const char* appSecret, const char* alias);
    void _pellucetRegisterForRemoteNotifications(int32_t types);
    int32_t _pellucetGetEnabledRemoteNotificationTypes();
    int32_t _pellucetGetBadgeCount();
    void _pellucetSetBadgeCount(int32_t count);
    int32_t _pellucetGetStatusBarOrientation();
    void _pellucetInlineWebViewShow(int32_t x, int32_t y, int32_t width, int32_t height);
    void _pellucetInlineWebViewClose();
    void _pellucetInlineWebViewSetUrl(const char* url);
    void _pellucetInlineWebViewSetFrame(int32_t x, int32_t y, int32_t width, int32_t height);
    char* _pellucetGetContacts(int32_t first, int64_t count);
}

namespace pellucet
{
struct EntryPoint
{
    const char* name;
    void (*function)();
};
// The 37 entries by name, in the plugin's declaration order.
const EntryPoint* GetEntryPoints(int32_t* outCount);
} // namespace pellucet
