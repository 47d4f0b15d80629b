// The runtime (and so the memory manager with its "Navigation" label) runs around the program's tests.
#include "Tests/Support/RuntimeTestEnvironment.h"
