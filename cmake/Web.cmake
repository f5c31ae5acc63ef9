# The browser build (preset `web`, emscripten): the same host and game compiled to WebAssembly, with
# the browser's platform in src/platform/web/, Rapier for physics and SQLite from its amalgamation.
# scripts/web fetches what this needs from npm and configures it; nothing here touches the desktop build.

set(DRIFTWOOD_WEB_DEPS "${CMAKE_SOURCE_DIR}/web/node_modules" CACHE PATH "npm packages of web/package.json")
set(DRIFTWOOD_SQLITE_DIR "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h of the amalgamation")
if(NOT EXISTS "${DRIFTWOOD_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "The browser build needs SQLite's amalgamation: run ./scripts/web (it unpacks it and sets DRIFTWOOD_SQLITE_DIR)")
endif()
if(NOT EXISTS "${DRIFTWOOD_WEB_DEPS}/@dimforge/rapier3d-compat/dist/rapier.mjs")
  message(FATAL_ERROR "The browser build needs @dimforge/rapier3d-compat: run ./scripts/web (npm ci in web/)")
endif()

# Header-only libraries come from Debian's copies; only their own folders, never all of /usr/include
set(DRIFTWOOD_WEB_INCLUDE "${CMAKE_BINARY_DIR}/include")
foreach(folder nlohmann glm stb)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run ./scripts/setup")
  endif()
  file(COPY "/usr/include/${folder}" DESTINATION "${DRIFTWOOD_WEB_INCLUDE}")
endforeach()

add_compile_definitions(DRIFTWOOD_VERSION="${PROJECT_VERSION}" GLM_FORCE_PURE)
include_directories(SYSTEM "${DRIFTWOOD_WEB_INCLUDE}" "${CMAKE_SOURCE_DIR}/cmake/web-include")
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(driftwood_sqlite STATIC "${DRIFTWOOD_SQLITE_DIR}/sqlite3.c")
target_include_directories(driftwood_sqlite SYSTEM PUBLIC "${DRIFTWOOD_SQLITE_DIR}")
# One page is one copy of the game: exclusive locking lets WAL keep its index in memory (no shared mmap here)
target_compile_definitions(driftwood_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DEFAULT_LOCKING_MODE=1 SQLITE_DQS=0)
target_compile_options(driftwood_sqlite PRIVATE -w)

# The host's rooms and the game as the desktop has them (cmake/Targets.cmake); the browser adds its own
# port (with Rapier's side of the physics) where the desktop adds SDL and Bullet
include(cmake/Targets.cmake)
add_library(driftwood_web STATIC ${DRIFTWOOD_WEB_SOURCES})
target_link_libraries(driftwood_web PUBLIC driftwood_host_core)
target_link_libraries(driftwood_host_core PUBLIC driftwood_web)
target_link_libraries(driftwood_store PRIVATE driftwood_sqlite)

# The page's program: the assets and the UI face ride in one preloaded package beside it
set(DRIFTWOOD_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
add_executable(driftwood app/WebMain.cpp)
target_link_libraries(driftwood PRIVATE driftwood_game driftwood_web)
set_target_properties(driftwood PROPERTIES SUFFIX ".js")
target_link_options(driftwood PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=1GB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--preload-file=${DRIFTWOOD_WEB_FONT}@/fonts/DejaVuSans-Bold.ttf"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js")
set_property(TARGET driftwood APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")

# The page around it, Rapier's module and WebAssembly apart, the service worker, the manifest and icons,
# and the compressed copies of every file (web/deliver.py)
set(DRIFTWOOD_RAPIER_MJS "${DRIFTWOOD_WEB_DEPS}/@dimforge/rapier3d-compat/dist/rapier.mjs")
set(DRIFTWOOD_PAGE_SOURCES index.html loader.js physics.js sw.js manifest.webmanifest favicon.ico
    icons/icon-192.png icons/icon-512.png deliver.py)
list(TRANSFORM DRIFTWOOD_PAGE_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/web/")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/build.txt"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/web/deliver.py" --web "${CMAKE_SOURCE_DIR}/web"
          --rapier "${DRIFTWOOD_RAPIER_MJS}" --out "${CMAKE_BINARY_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/build.txt"
  DEPENDS driftwood ${DRIFTWOOD_PAGE_SOURCES} "${DRIFTWOOD_RAPIER_MJS}"
  COMMENT "Laying out the page and compressing the build's files")
add_custom_target(driftwood_page ALL DEPENDS "${CMAKE_BINARY_DIR}/build.txt")

# The host's physics tests against Rapier, run in node (tests/web/physics.test.mjs): the behaviour
# the desktop checks with Bullet holds for the browser's simulation too. GoogleTest from Debian's source.
set(DRIFTWOOD_GTEST_SOURCE "/usr/src/googletest/googletest")
if(EXISTS "${DRIFTWOOD_GTEST_SOURCE}/src/gtest-all.cc")
  add_library(driftwood_web_gtest STATIC "${DRIFTWOOD_GTEST_SOURCE}/src/gtest-all.cc")
  target_include_directories(driftwood_web_gtest SYSTEM PUBLIC "${DRIFTWOOD_GTEST_SOURCE}/include"
                             PRIVATE "${DRIFTWOOD_GTEST_SOURCE}")
  target_compile_definitions(driftwood_web_gtest PUBLIC GTEST_HAS_PTHREAD=0)
  target_compile_options(driftwood_web_gtest PRIVATE -w)
  add_executable(driftwood_physics_tests tests/platform/physics/PhysicsTest.cpp tests/support/TestHost.cpp tests/support/TempDir.cpp
                 "${DRIFTWOOD_GTEST_SOURCE}/src/gtest_main.cc")
  target_include_directories(driftwood_physics_tests PRIVATE tests)
  target_link_libraries(driftwood_physics_tests PRIVATE driftwood_host_core driftwood_web driftwood_web_gtest)
  set_target_properties(driftwood_physics_tests PROPERTIES SUFFIX ".js")
  target_link_options(driftwood_physics_tests PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1
                      -sEXIT_RUNTIME=1 -sNODERAWFS=1)
endif()
