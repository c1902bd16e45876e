# Writes the window icon as C++: the 4096 bytes of INPUT (raw 32 x 32 RGBA, rows from the top).
# Called with -DINPUT= -DOUTPUT=.
file(SIZE "${INPUT}" size)
if(NOT size EQUAL 4096)
  message(FATAL_ERROR "${INPUT} has ${size} bytes; a 32 x 32 RGBA icon has 4096")
endif()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(source "${INPUT}" NAME)

string(REGEX REPLACE "(([^,]*,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.partial" "// Generated from ${source}; do not edit.
#include <cstdint>

#include \"config/window_icon.h\"

namespace countdeck {
namespace {

constexpr std::uint8_t kRgba[32 * 32 * 4] = {
    ${bytes}
};

}  // namespace

WindowIcon DefaultWindowIcon() { return {32, 32, kRgba}; }

}  // namespace countdeck
")
file(RENAME "${OUTPUT}.partial" "${OUTPUT}")
