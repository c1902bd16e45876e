// The media type of a response: by the bytes' signature first, then by the path's extension.
#pragma once

#include <string_view>

namespace countdeck {

// ".svg" paths always by extension (an SVG sniffs as text or markup).
std::string_view MediaTypeFor(std::string_view path, std::string_view bytes);

}  // namespace countdeck
