# The built page becomes C++: npm run build in ui/ -> ui/dist (copied to the build folder) ->
# embed-assets -> a generated source of countdeck_core. Rebuilds whenever a page source changes.
set(COUNTDECK_UI_DIR "${CMAKE_SOURCE_DIR}/ui")
set(COUNTDECK_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
file(MAKE_DIRECTORY "${COUNTDECK_GENERATED_DIR}")

# countdeck_embed_page(<page folder> <output .cpp> <function> DEPENDS ...)
function(countdeck_embed_page folder output function)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEPENDS")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND countdeck_embed_assets "${folder}" "${output}" "${function}"
    DEPENDS countdeck_embed_assets ${arg_DEPENDS}
    COMMENT "Embedding ${folder}"
    VERBATIM)
endfunction()

# Globbed on every build, so an added page file (or the page appearing at all) reconfigures.
file(GLOB_RECURSE countdeck_page_sources CONFIGURE_DEPENDS
     "${COUNTDECK_UI_DIR}/src/*" "${COUNTDECK_UI_DIR}/assets/*" "${COUNTDECK_UI_DIR}/public/*")
file(GLOB countdeck_page_config CONFIGURE_DEPENDS
     "${COUNTDECK_UI_DIR}/index.html" "${COUNTDECK_UI_DIR}/package.json"
     "${COUNTDECK_UI_DIR}/package-lock.json" "${COUNTDECK_UI_DIR}/vite.config.*"
     "${COUNTDECK_UI_DIR}/*.ts"
     "${COUNTDECK_UI_DIR}/tsconfig*.json")

set(COUNTDECK_PAGE_ASSETS_CPP "${COUNTDECK_GENERATED_DIR}/page_assets.cpp")
foreach(part IN ITEMS index.html package.json)
  if(NOT EXISTS "${COUNTDECK_UI_DIR}/${part}")
    message(FATAL_ERROR "countdeck: the page is missing (no ui/${part}); the program cannot be built "
                        "without it")
  endif()
endforeach()
find_program(COUNTDECK_NPM npm REQUIRED)
set(page_stamp "${COUNTDECK_GENERATED_DIR}/page-built.stamp")
# A removed file changes no dependency's time, so the file list is part of the command.
string(MD5 page_list_hash "${countdeck_page_sources};${countdeck_page_config}")
add_custom_command(
  OUTPUT "${page_stamp}"
  COMMAND "${CMAKE_COMMAND}" -DUI_DIR=${COUNTDECK_UI_DIR} -DNPM=${COUNTDECK_NPM}
          -DSNAPSHOT=${COUNTDECK_GENERATED_DIR}/page -DSTAMP=${page_stamp}
          -DFILES=${page_list_hash}
          -P "${CMAKE_SOURCE_DIR}/cmake/BuildPage.cmake"
  DEPENDS ${countdeck_page_sources} ${countdeck_page_config}
          "${CMAKE_SOURCE_DIR}/cmake/BuildPage.cmake"
  COMMENT "Building the page (npm run build in ui/)"
  USES_TERMINAL
  VERBATIM)
countdeck_embed_page("${COUNTDECK_GENERATED_DIR}/page" "${COUNTDECK_PAGE_ASSETS_CPP}" EmbeddedAssetTable
                     DEPENDS "${page_stamp}")
