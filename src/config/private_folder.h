// The program's own folders (its stored settings, the chosen alarm sound, the engine's cache): for
// the person who runs it alone.
#pragma once

#include <string>

#include "support/result.h"

namespace countdeck {

// Makes the folder, and any missing folder above it, for its owner alone (0700), or tightens it to
// that where it exists. Something else at the path (a file, a link) is an error.
Status MakePrivateFolder(const std::string& path);

}  // namespace countdeck
