#pragma once
// The texts of the demonstration scripts: warnings, the tooltip's pieces (which form the colour codes the
// toolkit's labels understand: "[" + six hex digits + "]"), sample lines and names. None is read back by code.

namespace Toolkit
{
// ---- Inventory ---------------------------------------------------------------------------------------------
inline constexpr const char* UnresolvedItemIdText = "Inventory: no item definition for the id ";
inline constexpr const char* NoSlotWarningStartText = "Inventory: \"";
inline constexpr const char* NoSlotWarningEndText = "\" has no slot to be worn in";
inline constexpr const char* UnknownSlotWarningText = "Inventory: there is no slot of kind ";
inline constexpr const char* StatKindDescriptionTexts[] = {
    "Raises the damage of melee attacks",
    "Raises the health",
    "Raises the chance to dodge",
    "Raises the damage of spells",
    "The damage of every attack",
    "The chance of a critical hit",
    "Takes damage off every hit",
    "The health pool",
    "The mana pool",
};
inline constexpr int kDescribedStatKinds = 9;

// ---- Tooltip -----------------------------------------------------------------------------------------------
inline constexpr const char* TooltipColorStartText = "[";
inline constexpr const char* TooltipNameEndText = "[-]\n";
inline constexpr const char* TooltipLevelText = "Level ";
inline constexpr const char* TooltipNegativeText = "\n[FF0000]";
inline constexpr const char* TooltipPositiveText = "\n[00FF00]+";
inline constexpr const char* TooltipPercentText = "%";
inline constexpr const char* TooltipLineEndText = "[-]";
inline constexpr const char* TooltipDescriptionText = "\n\n[FFFFFF]";

// ---- Interaction demos -------------------------------------------------------------------------------------
inline constexpr const char* ChatSampleEvenText = "[FFFF80]";
inline constexpr const char* ChatSampleOddText = "[80FFFF]";
inline constexpr const char* ChatSampleBodyText = "Sample line ";
inline constexpr const char* ColorChoiceTexts[] = {"White", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta"};
inline constexpr int kColorChoiceCount = 7;

// ---- Motion demos ------------------------------------------------------------------------------------------
inline constexpr const char* IdleClipNameText = "idle";
inline constexpr const char* NoAnimationWarningText = ": DemoIdleBreaks needs an animation component on the object "
                                                      "or below it";
} // namespace Toolkit

namespace Toolkit
{
// The texture fetch's address when none is configured: empty (nothing is fetched) or a file:// address, never
// a remote one, so a demo scene reaches no network unless it names an address itself.
inline constexpr const char* TextureFetchDefaultUrl = "";
} // namespace Toolkit
