# Writes the window icon as C++: the 4096 bytes of INPUT (raw 32 x 32 RGBA, rows from the top), or,
# with no INPUT, a drawn emblem: a dark olive ring around an orange disc with a dark power symbol.
# Called with -DINPUT= -DOUTPUT=.
if(INPUT)
  file(SIZE "${INPUT}" size)
  if(NOT size EQUAL 4096)
    message(FATAL_ERROR "${INPUT} has ${size} bytes; a 32 x 32 RGBA icon has 4096")
  endif()
  file(READ "${INPUT}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(source "${INPUT}" NAME)
else()
  set(source "the built-in emblem")
  set(bytes "")
  foreach(y RANGE 31)
    foreach(x RANGE 31)
      # Doubled coordinates from the centre (15.5, 15.5), so all arithmetic stays whole.
      math(EXPR dx "2 * ${x} - 31")
      math(EXPR dy "2 * ${y} - 31")
      math(EXPR d2 "${dx} * ${dx} + ${dy} * ${dy}")
      set(adx ${dx})
      if(dx LESS 0)
        math(EXPR adx "0 - ${dx}")
      endif()
      set(pixel "0x00,0x00,0x00,0x00,")
      if(d2 LESS_EQUAL 961)
        set(pixel "0x3d,0x4a,0x22,0xff,")  # ring
      endif()
      if(d2 LESS_EQUAL 529)
        set(pixel "0xe8,0x73,0x1a,0xff,")  # disc
        set(dark "0x1c,0x1f,0x14,0xff,")
        if(adx LESS_EQUAL 1 AND dy GREATER_EQUAL -17 AND dy LESS_EQUAL -1)
          set(pixel "${dark}")  # the symbol's stroke
        elseif(d2 GREATER_EQUAL 121 AND d2 LESS_EQUAL 225 AND NOT (dy LESS 0 AND adx LESS_EQUAL 7))
          set(pixel "${dark}")  # the symbol's open ring
        endif()
      endif()
      string(APPEND bytes "${pixel}")
    endforeach()
  endforeach()
endif()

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
