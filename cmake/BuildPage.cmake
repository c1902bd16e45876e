# Runs the page build (npm run build in ui/) for the host build, with a clear message when the
# page's packages were never installed, and copies ui/dist to SNAPSHOT for the embedder. Build
# folders share ui/dist, so the build and the copy happen under one lock: another build folder
# can never hand the embedder a half-written page. Called with -DUI_DIR= -DNPM= -DSNAPSHOT=
# -DSTAMP=.
if(NOT EXISTS "${UI_DIR}/node_modules")
  message(FATAL_ERROR "ui/node_modules is missing: run scripts/bootstrap (it runs npm ci in ui/), "
                      "then build again.")
endif()
if(NOT NPM)
  message(FATAL_ERROR "npm was not found: run scripts/bootstrap, then configure again.")
endif()
if(EXISTS "${UI_DIR}/package-lock.json" AND EXISTS "${UI_DIR}/node_modules/.package-lock.json"
   AND "${UI_DIR}/package-lock.json" IS_NEWER_THAN "${UI_DIR}/node_modules/.package-lock.json")
  message(WARNING "ui/package-lock.json is newer than ui/node_modules: run scripts/bootstrap if "
                  "the page build fails.")
endif()
file(LOCK "${UI_DIR}/node_modules/.countdeck-page-build.lock" GUARD PROCESS TIMEOUT 1800)
execute_process(COMMAND "${NPM}" run build WORKING_DIRECTORY "${UI_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the page build (npm run build in ui/) failed: ${result}")
endif()
if(NOT EXISTS "${UI_DIR}/dist/index.html")
  message(FATAL_ERROR "the page build left no ui/dist/index.html")
endif()
file(REMOVE_RECURSE "${SNAPSHOT}")
file(COPY "${UI_DIR}/dist/" DESTINATION "${SNAPSHOT}")
file(TOUCH "${STAMP}")
