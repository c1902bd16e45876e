# The 32 x 32 RGBA window icon compiled into the configuration record, from icons/ at build time.
# Sources, first found wins:
#   1. tools/media/window-icon-rgba <out.rgba>   (the media scripts render it from the SVG)
#   2. icons/window-icon-32.rgba                  (committed raw bytes)
#   3. icons/countdeck-32.png, converted by ImageMagick
#   4. the emblem drawn by cmake/WindowIconSource.cmake (so a tree without icons still builds)
set(COUNTDECK_WINDOW_ICON_CPP "${CMAKE_BINARY_DIR}/generated/window_icon.cpp")
set(icon_script "${CMAKE_SOURCE_DIR}/tools/media/window-icon-rgba")
set(icon_raw "${CMAKE_SOURCE_DIR}/icons/window-icon-32.rgba")
set(icon_png "${CMAKE_SOURCE_DIR}/icons/countdeck-32.png")
file(GLOB icon_inputs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/icons/*.svg" "${icon_script}"
     "${CMAKE_SOURCE_DIR}/icons/hicolor/32x32/apps/*.png"
     "${icon_raw}" "${icon_png}")
find_program(COUNTDECK_MAGICK_CONVERT convert)

set(icon_rgba "")
set(icon_depends "")
if(EXISTS "${icon_script}")
  set(icon_rgba "${CMAKE_BINARY_DIR}/generated/window-icon-32.rgba")
  add_custom_command(
    OUTPUT "${icon_rgba}"
    COMMAND "${icon_script}" "${icon_rgba}"
    DEPENDS ${icon_inputs}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    COMMENT "Rendering the window icon (tools/media/window-icon-rgba)"
    VERBATIM)
  set(icon_depends "${icon_rgba}")
elseif(EXISTS "${icon_raw}")
  set(icon_rgba "${icon_raw}")
  set(icon_depends "${icon_raw}")
elseif(EXISTS "${icon_png}" AND COUNTDECK_MAGICK_CONVERT)
  set(icon_rgba "${CMAKE_BINARY_DIR}/generated/window-icon-32.rgba")
  add_custom_command(
    OUTPUT "${icon_rgba}"
    COMMAND "${COUNTDECK_MAGICK_CONVERT}" "${icon_png}" -background none -depth 8 "RGBA:${icon_rgba}"
    DEPENDS "${icon_png}"
    COMMENT "Converting icons/countdeck-32.png to raw RGBA"
    VERBATIM)
  set(icon_depends "${icon_png}")
else()
  message(STATUS "countdeck: no window icon in icons/ yet; drawing the built-in emblem")
endif()

add_custom_command(
  OUTPUT "${COUNTDECK_WINDOW_ICON_CPP}"
  COMMAND "${CMAKE_COMMAND}" -DINPUT=${icon_rgba} -DOUTPUT=${COUNTDECK_WINDOW_ICON_CPP}
          -P "${CMAKE_SOURCE_DIR}/cmake/WindowIconSource.cmake"
  DEPENDS ${icon_depends} "${CMAKE_SOURCE_DIR}/cmake/WindowIconSource.cmake"
  COMMENT "Generating the window icon source"
  VERBATIM)
