# The browser build: the same game, rasteriser and mixer compiled to
# WebAssembly by emscripten, against SDL2, freetype and SDL2_ttf built from
# Debian's sources, with the tunes as the desktop's FluidSynth renders them.
# ./quorvath.sh web configures it:
#   emcmake cmake -S . -B build-web -DQUORVATH_WEB_PREFIX=DEPS -DQUORVATH_NATIVE_BUILD=build
# QUORVATH_WEB_PREFIX holds the libraries; QUORVATH_NATIVE_BUILD is a
# desktop build whose pictures, sounds and renderings (target web_music) are
# packed into quorvath.data, and whose icons (targets menu_icons and
# web_icons) the page and its manifest show.

# Emscripten's optimiser runs on node and needs Debian's acorn, which a node
# not from Debian does not look for.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

add_executable(quorvath shell/main_web.cpp)
# EM_ASM blocks name their arguments $0, $1 ...
target_compile_options(quorvath PRIVATE ${QUORVATH_WARNINGS} -Wno-dollar-in-identifier-extension)
target_link_libraries(quorvath PRIVATE quorvath_shell)

# What the page loads: the pictures, effects, tunes and their renderings,
# and the system font cut to printable ASCII (target cut_font), in one
# package that is shipped gzipped (quorvath.data.gz, which the page unpacks).
set(QUORVATH_WEB_FONT ${QUORVATH_NATIVE_BUILD}/font/quorvath-gothic-ascii.ttf CACHE FILEPATH
    "The system font the page packs (the cut font of the desktop build's target cut_font)")
set(QUORVATH_WEB_FONT_LICENCE ${QUORVATH_NATIVE_BUILD}/font/LICENSE-font.txt)
set(QUORVATH_FONT_FILE /font/quorvath-gothic-ascii.ttf)
target_compile_definitions(quorvath_backend PRIVATE QUORVATH_SYSTEM_FONT_FILE="${QUORVATH_FONT_FILE}")
# EM_ASM blocks (the canvas's present) name their arguments $0, $1 ...
target_compile_options(quorvath_backend PRIVATE -Wno-dollar-in-identifier-extension)
set(QUORVATH_WEB_DATA)
foreach(name system button bg bg2 uuefont00 uuefont01 latin unit00 logo enemy effect staff)
  list(APPEND QUORVATH_WEB_DATA texture/${name}.bmp)
endforeach()
file(GLOB effects CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.sfx)
foreach(src ${effects})
  get_filename_component(name ${src} NAME_WE)
  list(APPEND QUORVATH_WEB_DATA sound/${name}.wav)
endforeach()
file(GLOB tunes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/music/*.mml)
set(QUORVATH_WEB_PACK "SHELL:--preload-file ${QUORVATH_WEB_FONT}@${QUORVATH_FONT_FILE}")
set(QUORVATH_WEB_DATA_FILES ${QUORVATH_WEB_FONT} ${QUORVATH_WEB_FONT_LICENCE})
foreach(src ${tunes})
  get_filename_component(name ${src} NAME_WE)
  list(APPEND QUORVATH_WEB_DATA sound/${name}.mid)
  list(APPEND QUORVATH_WEB_PACK "SHELL:--preload-file ${QUORVATH_NATIVE_BUILD}/web-sound/${name}.ogg@/sound/${name}.ogg")
  list(APPEND QUORVATH_WEB_DATA_FILES ${QUORVATH_NATIVE_BUILD}/web-sound/${name}.ogg)
endforeach()
foreach(file ${QUORVATH_WEB_DATA})
  list(APPEND QUORVATH_WEB_PACK "SHELL:--preload-file ${QUORVATH_NATIVE_BUILD}/${file}@/${file}")
  list(APPEND QUORVATH_WEB_DATA_FILES ${QUORVATH_NATIVE_BUILD}/${file})
endforeach()
foreach(file ${QUORVATH_WEB_DATA_FILES})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: build the desktop data first (cmake --build ${QUORVATH_NATIVE_BUILD} --target web_music cut_font)")
  endif()
endforeach()

file(WRITE ${CMAKE_BINARY_DIR}/library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(quorvath PRIVATE
  ${QUORVATH_WEB_PACK}
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # SDL's audio resumes the page's audio context on the first click or key.
  # The names begin with $, which no shell or ninja should see: from a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\"]")
# Packed files are read at link time: a new picture or tune links again.
set_target_properties(quorvath PROPERTIES LINK_DEPENDS "${QUORVATH_WEB_DATA_FILES}")

# The game's icons beside the program: the page's, and those of the app
# its manifest describes.
set(QUORVATH_WEB_FILES quorvath.js quorvath.wasm quorvath.data.gz manifest.webmanifest)
foreach(icon icons/hicolor:menu_icons:32 icons/hicolor:menu_icons:256 web-icons:web_icons:192 web-icons:web_icons:512)
  string(REPLACE ":" ";" icon "${icon}")
  list(GET icon 0 folder)
  list(GET icon 1 target)
  list(GET icon 2 size)
  set(file ${QUORVATH_NATIVE_BUILD}/${folder}/${size}x${size}/apps/quorvath.png)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: build the icons first (cmake --build ${QUORVATH_NATIVE_BUILD} --target ${target})")
  endif()
  configure_file(${file} ${CMAKE_BINARY_DIR}/quorvath-${size}.png COPYONLY)
  list(APPEND QUORVATH_WEB_FILES quorvath-${size}.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/shell/web/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest COPYONLY)
# The font's licence beside the page (the worker keeps it too).
configure_file(${QUORVATH_WEB_FONT_LICENCE} ${CMAKE_BINARY_DIR}/LICENSE-font.txt COPYONLY)
list(APPEND QUORVATH_WEB_FILES LICENSE-font.txt)

# The page and its service worker, stamped with the build's name after
# every link (tools/web/stamp.cmake): the files it keeps are these.
string(REPLACE ";" "\n" files "${QUORVATH_WEB_FILES}")
file(WRITE ${CMAKE_BINARY_DIR}/web-files.txt "${files}\n")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/quorvath.data.gz
  COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/quorvath.data
  DEPENDS quorvath
  COMMENT "Packing the game's data for the page"
  VERBATIM)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DQUORVATH_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DQUORVATH_WEB_DIR=${CMAKE_BINARY_DIR}
          -DQUORVATH_VERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/tools/web/stamp.cmake
  DEPENDS quorvath ${CMAKE_BINARY_DIR}/quorvath.data.gz ${CMAKE_SOURCE_DIR}/tools/web/stamp.cmake ${CMAKE_SOURCE_DIR}/shell/web/index.html
          ${CMAKE_SOURCE_DIR}/shell/web/service-worker.js ${CMAKE_BINARY_DIR}/manifest.webmanifest
  COMMENT "Stamping the page and its service worker with the build's name"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/service-worker.js)

# The browser test: headless Chromium plays the page (tests/web/).
add_test(NAME browser COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/browser.test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(browser PROPERTIES LABELS web)
set_tests_properties(browser PROPERTIES TIMEOUT 900)
