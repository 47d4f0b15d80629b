#pragma once
// The build's source revision (the short commit of the checkout it was configured from, or "unknown
// revision" outside a checkout). The definition is generated into the build folder at configure time.
extern const char* const kEngineSourceRevision;
