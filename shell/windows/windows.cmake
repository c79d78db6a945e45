# The Windows build: the same game cross-built with Debian's mingw-w64,
# against SDL2, freetype and SDL2_ttf built from Debian's sources
# (tools/windows/deps.sh), with the tunes as the desktop's FluidSynth
# renders them (the browser's music backend; shell/windows/windows_libraries.cmake
# makes the libraries). ./quorvath.sh windows configures it:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw64.cmake \
#         -DQUORVATH_WINDOWS_PREFIX=DEPS -DQUORVATH_NATIVE_BUILD=build
# QUORVATH_WINDOWS_PREFIX holds the libraries; QUORVATH_NATIVE_BUILD is a
# desktop build whose pictures, sounds, renderings (target web_music), cut
# font (target cut_font) and icon (target windows_icon) go beside
# quorvath.exe. Target windows_package
# makes the zip and the installer.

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

# The game in its window, as on the desktop.
add_library(quorvath_window STATIC shell/window.cpp shell/window_icon.cpp)
target_link_libraries(quorvath_window PUBLIC quorvath_shell SDL2::SDL2-static)
target_compile_options(quorvath_window PRIVATE ${QUORVATH_WARNINGS})

# A GUI program (WIN32: no console window; mingw's start-up calls our main),
# linked wholly statically: the C++ runtime and winpthreads too, so that
# quorvath.exe needs no DLL beside it.
add_executable(quorvath WIN32 shell/main.cpp ${CMAKE_BINARY_DIR}/quorvath.rc)
target_compile_options(quorvath PRIVATE ${QUORVATH_WARNINGS})
target_link_libraries(quorvath PRIVATE quorvath_window)
target_link_options(quorvath PRIVATE -static -s)

# The data beside the program, as in the desktop's build folder: the
# pictures, the effects, the tunes and their renderings, and the system font
# cut to printable ASCII (target cut_font) with its licence.
foreach(file texture/system.bmp sound/main.mid web-sound/main.ogg font/${QUORVATH_SHIPPED_FONT_NAME} font/LICENSE-font.txt)
  if(NOT EXISTS ${QUORVATH_NATIVE_BUILD}/${file})
    message(FATAL_ERROR "${QUORVATH_NATIVE_BUILD}/${file} is missing: build the desktop data first (cmake --build ${QUORVATH_NATIVE_BUILD} --target textures sounds web_music cut_font windows_icon)")
  endif()
endforeach()
# Copied afresh each time, so that nothing the desktop build no longer makes
# stays behind.
add_custom_target(windows_data ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/texture ${CMAKE_BINARY_DIR}/sound ${CMAKE_BINARY_DIR}/font
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUORVATH_NATIVE_BUILD}/texture ${CMAKE_BINARY_DIR}/texture
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUORVATH_NATIVE_BUILD}/sound ${CMAKE_BINARY_DIR}/sound
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUORVATH_NATIVE_BUILD}/web-sound ${CMAKE_BINARY_DIR}/sound
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORVATH_NATIVE_BUILD}/font/${QUORVATH_SHIPPED_FONT_NAME}
          ${QUORVATH_NATIVE_BUILD}/font/LICENSE-font.txt ${CMAKE_BINARY_DIR}/font/
  COMMENT "Copying the data beside quorvath.exe"
  VERBATIM)

include(${CMAKE_SOURCE_DIR}/packaging/windows/windows_package.cmake)

# The Windows test: the zip and the installer played under Wine in Xvfb
# (tests/windows/), against the desktop build's headless runner.
add_test(NAME windows COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/windows.test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(windows PROPERTIES TIMEOUT 900 LABELS windows)
