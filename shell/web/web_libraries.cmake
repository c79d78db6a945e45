# The browser build's libraries: SDL2, freetype and SDL2_ttf built for
# emscripten from Debian's sources (QUORVATH_WEB_PREFIX), the backend over
# them and the rendered tunes. Included by CMakeLists.txt where the
# desktop's backend is made; shell/web/web.cmake makes the program.

set(QUORVATH_WEB_PREFIX "" CACHE PATH "SDL2, freetype and SDL2_ttf built for emscripten")
set(QUORVATH_NATIVE_BUILD "" CACHE PATH "A desktop build holding texture/, sound/ and web-sound/")
if(NOT IS_DIRECTORY "${QUORVATH_WEB_PREFIX}" OR NOT IS_DIRECTORY "${QUORVATH_NATIVE_BUILD}")
  message(FATAL_ERROR "The browser build needs QUORVATH_WEB_PREFIX and QUORVATH_NATIVE_BUILD; ./quorvath.sh web sets both")
endif()
# Emscripten's own SDL2 package stands first in its search path and would
# fetch SDL from the network (-sUSE_SDL=2): ours are named directly.
list(APPEND CMAKE_FIND_ROOT_PATH ${QUORVATH_WEB_PREFIX})
find_package(SDL2 REQUIRED CONFIG PATHS ${QUORVATH_WEB_PREFIX} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(SDL2_ttf REQUIRED CONFIG PATHS ${QUORVATH_WEB_PREFIX} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# stb_vorbis from Debian's libstb-dev, seen without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stb-include)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/stb-include/stb SYMBOLIC)

# WebAssembly's SIMD, for the rasteriser's SSE2 paths (emscripten maps them
# onto it) and the canvas's present: the same code, and so the same pixels,
# as on the desktop. For every library from here on.
add_compile_options(-msimd128 -msse2)

add_library(quorvath_backend STATIC ${QUORVATH_BACKEND_SOURCES})
target_link_libraries(quorvath_backend PUBLIC quorvath_platform_base SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static)

# The tunes as the desktop's FluidSynth rendered them.
add_library(quorvath_music_rendered STATIC ${QUORVATH_RENDERED_MUSIC})
target_include_directories(quorvath_music_rendered SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/stb-include)
target_link_libraries(quorvath_music_rendered PUBLIC quorvath_backend)
target_compile_options(quorvath_music_rendered PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QUORVATH_WARNINGS}>)
set(QUORVATH_MUSIC_BACKEND quorvath_music_rendered)

