# The web build (emcmake cmake, see docs/web.md): the libraries the native build finds through
# pkg-config and find_package are the ones scripts/web/setup.sh built for WebAssembly from Debian's
# source packages, here under the same target names, so the modules' CMakeLists.txt files stay as
# they are. Only the game itself is built (no tests, tools or benchmarks: those run natively).
set(SKY_WEB_CACHE "${CMAKE_CURRENT_SOURCE_DIR}/.cache/web" CACHE PATH "scripts/web/setup.sh's cache folder")
set(SKY_WEB_PREFIX "${SKY_WEB_CACHE}/prefix")
if(NOT EXISTS "${SKY_WEB_PREFIX}/sdl2.stamp")
  message(FATAL_ERROR "No web libraries in ${SKY_WEB_PREFIX}: run sh scripts/web/setup.sh first (make web does)")
endif()
set(inc "${SKY_WEB_PREFIX}/include")
set(lib "${SKY_WEB_PREFIX}/lib")

# C++20 headers that emscripten 3.1.6's libc++ has elsewhere (cmake/web-include).
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The engine catches exceptions (a script's hook, a bad file): emscripten's catching is switched on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${inc}/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${lib}/libSDL2.a")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${inc}/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${lib}/libBulletDynamics.a" "${lib}/libBulletCollision.a"
  "${lib}/libLinearMath.a")

# OpenAL is emscripten's own (Web Audio underneath).
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE -lopenal)

# GLES 3.0 is WebGL 2.
add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_options(PkgConfig::GLES INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE "${inc}")
target_link_libraries(SQLite::SQLite3 INTERFACE "${lib}/libsqlite3.a")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${inc}")

# game/ asks find_package(ZLIB) itself: its module takes these.
set(ZLIB_INCLUDE_DIR "${inc}" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY "${lib}/libz.a" CACHE FILEPATH "" FORCE)

# No threads in the web build: the engine's worker jobs run on the main thread (docs/web.md).
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(stb INTERFACE)
target_include_directories(stb INTERFACE "${inc}/stb")
add_library(sky_stb INTERFACE)
target_include_directories(sky_stb INTERFACE "${inc}/stb")
add_library(sky_imgui INTERFACE)
target_include_directories(sky_imgui INTERFACE "${inc}/imgui")
target_link_libraries(sky_imgui INTERFACE "${lib}/libimgui.a")
