# The Windows build's libraries: SDL2, freetype and SDL2_ttf built with
# mingw-w64 from Debian's sources (QUORVATH_WINDOWS_PREFIX), the backend over
# them and the rendered tunes. Included by CMakeLists.txt where the
# desktop's backend is made; shell/windows/windows.cmake makes the program.

set(QUORVATH_WINDOWS_PREFIX "" CACHE PATH "SDL2, freetype and SDL2_ttf built for Windows")
set(QUORVATH_NATIVE_BUILD "" CACHE PATH "A desktop build holding texture/, sound/, web-sound/, font/ and icons/")
if(NOT IS_DIRECTORY "${QUORVATH_WINDOWS_PREFIX}" OR NOT IS_DIRECTORY "${QUORVATH_NATIVE_BUILD}")
  message(FATAL_ERROR "The Windows build needs QUORVATH_WINDOWS_PREFIX and QUORVATH_NATIVE_BUILD; ./quorvath.sh windows sets both")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${QUORVATH_WINDOWS_PREFIX})
find_package(SDL2 REQUIRED CONFIG PATHS ${QUORVATH_WINDOWS_PREFIX} NO_DEFAULT_PATH)
find_package(SDL2_ttf REQUIRED CONFIG PATHS ${QUORVATH_WINDOWS_PREFIX} NO_DEFAULT_PATH)

# GCC 12 at -O3 sees a false overlap (-Wrestrict) inside libstdc++'s
# std::string that -Werror would make a failure: the Windows build is
# optimised as the desktop's is, at -O2.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# stb_vorbis from Debian's libstb-dev, seen without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stb-include)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/stb-include/stb SYMBOLIC)

# The system font ships beside the executable, cut to printable ASCII (the
# desktop build's target cut_font); the backend reads it from the data folder.
set(QUORVATH_SHIPPED_FONT_NAME quorvath-gothic-ascii.ttf)
add_library(quorvath_backend STATIC ${QUORVATH_BACKEND_SOURCES})
target_link_libraries(quorvath_backend PUBLIC quorvath_platform_base SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static)
target_compile_definitions(quorvath_backend PRIVATE QUORVATH_SYSTEM_FONT_FILE="font/${QUORVATH_SHIPPED_FONT_NAME}")

# The tunes as the desktop's FluidSynth rendered them.
add_library(quorvath_music_rendered STATIC ${QUORVATH_RENDERED_MUSIC})
target_include_directories(quorvath_music_rendered SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/stb-include)
target_link_libraries(quorvath_music_rendered PUBLIC quorvath_backend)
target_compile_options(quorvath_music_rendered PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QUORVATH_WARNINGS}>)
set(QUORVATH_MUSIC_BACKEND quorvath_music_rendered)
