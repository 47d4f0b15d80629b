/*
 * Defines the function with an empty body, so calling it changes nothing.
 */
#include "Runtime/Serialize/Player/QualityScreen.h"

void RequestCurrentResolutionAgain() {}
