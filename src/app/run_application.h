// Assembles the program from its parts, runs the event loop, and answers the exit status.
#pragma once

namespace countdeck::app {

// 0 for every normal end, 101 when the configuration cannot be built, 1 for other start-up
// failures (each with a line on standard error).
int run_application();

}  // namespace countdeck::app
