// The web engine's settings that only the environment carries: set before any thread exists,
// and inherited by the engine's web process. Why each holds: docs/performance-log.md.
#pragma once

namespace countdeck::app {

// Sets them all; a value the user set is kept where the comment beside it says so.
void SetEngineEnvironment(bool automation_build);

}  // namespace countdeck::app
