#pragma once
// The layout behaviours' literals: messages, preference keys, object names and language-file markers.

namespace Toolkit
{
inline constexpr const char* BroadcastMissingArgumentError = "UIRootScaler.BroadcastToRoots: the argument is missing";
inline constexpr const char* RootCameraHelperWarning =
    "UIRootScaler: the root's orthographic camera helper is disabled, the root scales itself";
} // namespace Toolkit

namespace Toolkit
{
// ---- Language table ----
inline constexpr const char* DefaultLanguageName = "English";
inline constexpr const char* LanguageKey = "Language";
inline constexpr const char* LanguageTableObjectName = "_UILanguageTable";
inline constexpr const char* LanguageChangedMessage = "OnLanguageChanged";
inline constexpr const char* CommentMarkerText = "//";
inline constexpr const char* EscapedLineBreakText = "\\n";
inline constexpr const char* LineBreakText = "\n";
inline constexpr const char* KeyVariantSuffixText = " Mobile";
} // namespace Toolkit
