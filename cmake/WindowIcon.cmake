# The 32 x 32 RGBA window icon compiled into the configuration record: the raw bytes committed in
# icons/window-icon-32.rgba (tools/media/make_icons renders them from the icon; the media test
# checks that they match it).
set(COUNTDECK_WINDOW_ICON_CPP "${CMAKE_BINARY_DIR}/generated/window_icon.cpp")
set(icon_rgba "${CMAKE_SOURCE_DIR}/icons/window-icon-32.rgba")
if(NOT EXISTS "${icon_rgba}")
  message(FATAL_ERROR "countdeck: the window icon icons/window-icon-32.rgba is missing; "
                      "tools/media/make_icons renders it")
endif()

add_custom_command(
  OUTPUT "${COUNTDECK_WINDOW_ICON_CPP}"
  COMMAND "${CMAKE_COMMAND}" -DINPUT=${icon_rgba} -DOUTPUT=${COUNTDECK_WINDOW_ICON_CPP}
          -P "${CMAKE_SOURCE_DIR}/cmake/WindowIconSource.cmake"
  DEPENDS "${icon_rgba}" "${CMAKE_SOURCE_DIR}/cmake/WindowIconSource.cmake"
  COMMENT "Generating the window icon source"
  VERBATIM)
