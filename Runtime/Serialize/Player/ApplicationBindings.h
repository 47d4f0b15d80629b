#pragma once
// The player's natives of the script API: ZorvaEngine.Application (levels, application state, folders,
// external calls, the log handler, user authorisation; the screenshot call is ScreenshotBindings.h), the
// asset bundle calls (AssetBundle, AssetBundleCreateRequest) and Resources.UnloadUnusedAssets. They sit above
// the script interface (they need the level loader, the bundles and the user-authorisation manager), so the
// player registers them itself: RegisterPlayerInternalCalls, which the shell calls with the script
// interface's registration.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingTypes.h"

class AsyncOperation;

namespace ZorvaEngine
{
// A new script object of the core class AsyncOperation (its constructor not run) holding the operation,
// whose reference the object takes over; null (releasing the operation) when the class is missing.
ScriptingObjectPtr WrapAsyncOperation(::AsyncOperation* operation);

// The engine-side log handler that SetLogCallbackDefined installs: calls Application.CallLogCallback.
void ScriptLogCallbackHandler(const char* message, const char* stackTrace, LogType type);

// What CommitSuicide(2) and the end of CommitSuicide(0) call (std::abort; tests replace it).
using ProcessAbortFunction = void (*)();
void SetCommitSuicideAbortFunction(ProcessAbortFunction function);
} // namespace ZorvaEngine

// The screenshot call, the Application, bundle and UnloadUnusedAssets natives.
void RegisterPlayerInternalCalls();
