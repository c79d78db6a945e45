# The Windows build: the same game cross-built with Debian's mingw-w64,
# against SDL2, freetype and SDL2_ttf built from Debian's sources
# (tools/windows/deps.sh), with the tunes as the desktop's FluidSynth
# renders them (the browser's music backend). ./quorvath.sh windows
# configures it:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw64.cmake \
#         -DQUORVATH_WINDOWS_PREFIX=DEPS -DQUORVATH_NATIVE_BUILD=build
# QUORVATH_WINDOWS_PREFIX holds the libraries; QUORVATH_NATIVE_BUILD is a
# desktop build whose pictures, sounds, renderings (target web_music) and
# icon (target windows_icon) go beside quorvath.exe. Target windows_package
# makes the zip and the installer.

set(QUORVATH_WINDOWS_PREFIX "" CACHE PATH "SDL2, freetype and SDL2_ttf built for Windows")
set(QUORVATH_NATIVE_BUILD "" CACHE PATH "A desktop build holding texture/, sound/, web-sound/ and icons/")
if(NOT IS_DIRECTORY "${QUORVATH_WINDOWS_PREFIX}" OR NOT IS_DIRECTORY "${QUORVATH_NATIVE_BUILD}")
  message(FATAL_ERROR "The Windows build needs QUORVATH_WINDOWS_PREFIX and QUORVATH_NATIVE_BUILD; ./quorvath.sh windows sets both")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${QUORVATH_WINDOWS_PREFIX})
find_package(SDL2 REQUIRED CONFIG PATHS ${QUORVATH_WINDOWS_PREFIX} NO_DEFAULT_PATH)
find_package(SDL2_ttf REQUIRED CONFIG PATHS ${QUORVATH_WINDOWS_PREFIX} NO_DEFAULT_PATH)

# stb_vorbis from Debian's libstb-dev, seen without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stb-include)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/stb-include/stb SYMBOLIC)

# GCC 12 at -O3 sees a false overlap (-Wrestrict) inside libstdc++'s
# std::string that -Werror would make a failure: the Windows build is
# optimised as the desktop's is, at -O2.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

add_library(quorvath_backend STATIC ${QUORVATH_BACKEND_SOURCES} ${QUORVATH_RENDERED_MUSIC})
target_include_directories(quorvath_backend PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(quorvath_backend SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/stb-include)
target_link_libraries(quorvath_backend PUBLIC SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static)
target_compile_options(quorvath_backend PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QUORVATH_WARNINGS}>)

# The icon, the version and the manifest (per-monitor DPI awareness, so
# Windows does not blur the picture by scaling it) as resources.
set(QUORVATH_WINDOWS_ICON ${QUORVATH_NATIVE_BUILD}/icons/quorvath.ico)
if(NOT EXISTS ${QUORVATH_WINDOWS_ICON})
  message(FATAL_ERROR "${QUORVATH_WINDOWS_ICON} is missing: build the desktop's icon first (cmake --build ${QUORVATH_NATIVE_BUILD} --target windows_icon)")
endif()
# The file version's four numbers: the project's, then zeros.
foreach(part MAJOR MINOR PATCH TWEAK)
  set(QUORVATH_VERSION_${part} ${PROJECT_VERSION_${part}})
  if("${QUORVATH_VERSION_${part}}" STREQUAL "")
    set(QUORVATH_VERSION_${part} 0)
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvath.rc.in ${CMAKE_BINARY_DIR}/quorvath.rc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvath.manifest ${CMAKE_BINARY_DIR}/quorvath.manifest COPYONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/quorvath.rc PROPERTIES
  OBJECT_DEPENDS "${QUORVATH_WINDOWS_ICON};${CMAKE_BINARY_DIR}/quorvath.manifest")

# A GUI program (WIN32: no console window), SDL's WinMain calling our main,
# linked wholly statically: the C++ runtime and winpthreads too, so that
# quorvath.exe needs no DLL beside it.
add_executable(quorvath WIN32 shell/main.cpp shell/window_icon.cpp ${CMAKE_BINARY_DIR}/quorvath.rc)
target_compile_options(quorvath PRIVATE ${QUORVATH_WARNINGS})
target_link_libraries(quorvath PRIVATE SDL2::SDL2main quorvath_core quorvath_backend quorvath_core)
target_link_options(quorvath PRIVATE -static -s)

# The data beside the program, as in the desktop's build folder: the
# pictures, the effects, the tunes and their renderings, and the font.
set(QUORVATH_SHIPPED_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf)
foreach(file texture/system.bmp sound/main.mid web-sound/main.ogg)
  if(NOT EXISTS ${QUORVATH_NATIVE_BUILD}/${file})
    message(FATAL_ERROR "${QUORVATH_NATIVE_BUILD}/${file} is missing: build the desktop data first (cmake --build ${QUORVATH_NATIVE_BUILD} --target textures sounds web_music)")
  endif()
endforeach()
add_custom_target(windows_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUORVATH_NATIVE_BUILD}/texture ${CMAKE_BINARY_DIR}/texture
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUORVATH_NATIVE_BUILD}/sound ${CMAKE_BINARY_DIR}/sound
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUORVATH_NATIVE_BUILD}/web-sound ${CMAKE_BINARY_DIR}/sound
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORVATH_SHIPPED_FONT} ${CMAKE_BINARY_DIR}/font/ipag.ttf
  COMMENT "Copying the data beside quorvath.exe"
  VERBATIM)

include(${CMAKE_SOURCE_DIR}/packaging/windows/windows_package.cmake)

# The Windows test: the zip and the installer played under Wine in Xvfb
# (tests/windows/), against the desktop build's headless runner.
add_test(NAME windows COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/windows.test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(windows PROPERTIES TIMEOUT 900 LABELS windows)
