# The link targets both builds share, each from one list of files. The host (src/platform/, never a
# game header) is cut along its include rules: the host core links none of SDL, GL, Bullet or SQLite,
# so an SDL or Bullet header included there does not even build, and each library is linked only by
# the target of the one room that may include it. Each build picks the targets it needs (the desktop
# the SDL port and Bullet, the browser the web port) and links the libraries behind them.
#
# The core calls into its backends through our own types (the renderer into the GL backend, the
# physics world into its simulation, the engine into the store), so a backend and the core link each
# other; CMake allows such a circle between static libraries.

set(DRIFTWOOD_HOST_DIR "${CMAKE_SOURCE_DIR}/src/platform")
file(GLOB_RECURSE DRIFTWOOD_HOST_SOURCES CONFIGURE_DEPENDS "${DRIFTWOOD_HOST_DIR}/*.cpp")
file(GLOB_RECURSE DRIFTWOOD_SDL_SOURCES CONFIGURE_DEPENDS "${DRIFTWOOD_HOST_DIR}/sdl/*.cpp")
file(GLOB_RECURSE DRIFTWOOD_WEB_SOURCES CONFIGURE_DEPENDS "${DRIFTWOOD_HOST_DIR}/web/*.cpp")
# Rapier's side of the physics belongs to the web port wherever its file lies
file(GLOB DRIFTWOOD_RAPIER_SOURCES CONFIGURE_DEPENDS "${DRIFTWOOD_HOST_DIR}/physics/Rapier*.cpp")
list(APPEND DRIFTWOOD_WEB_SOURCES ${DRIFTWOOD_RAPIER_SOURCES})
set(DRIFTWOOD_GL_SOURCES "${DRIFTWOOD_HOST_DIR}/render/GlBackend.cpp")
file(GLOB DRIFTWOOD_BULLET_SOURCES CONFIGURE_DEPENDS "${DRIFTWOOD_HOST_DIR}/physics/Bullet*.cpp")
set(DRIFTWOOD_STORE_SOURCES "${DRIFTWOOD_HOST_DIR}/services/KeyValueStore.cpp")
list(REMOVE_ITEM DRIFTWOOD_HOST_SOURCES ${DRIFTWOOD_SDL_SOURCES} ${DRIFTWOOD_WEB_SOURCES} ${DRIFTWOOD_GL_SOURCES}
     ${DRIFTWOOD_BULLET_SOURCES} ${DRIFTWOOD_STORE_SOURCES})

add_library(driftwood_host_core STATIC ${DRIFTWOOD_HOST_SOURCES})
target_include_directories(driftwood_host_core PUBLIC "${CMAKE_SOURCE_DIR}/src")
add_library(driftwood_gl STATIC ${DRIFTWOOD_GL_SOURCES})
add_library(driftwood_store STATIC ${DRIFTWOOD_STORE_SOURCES})
target_link_libraries(driftwood_gl PRIVATE driftwood_host_core)
target_link_libraries(driftwood_store PRIVATE driftwood_host_core)
target_link_libraries(driftwood_host_core PUBLIC driftwood_gl driftwood_store)

# The game: links the host, one way only.
file(GLOB_RECURSE DRIFTWOOD_GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/persistence/*.cpp src/stock/*.cpp src/production/*.cpp src/harvest/*.cpp
  src/level/*.cpp src/player/*.cpp src/presentation/*.cpp src/monetization/*.cpp src/game/*.cpp)
add_library(driftwood_game STATIC ${DRIFTWOOD_GAME_SOURCES})
target_include_directories(driftwood_game PUBLIC "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(driftwood_game PUBLIC driftwood_host_core)
