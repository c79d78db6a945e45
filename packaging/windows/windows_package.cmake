# The Windows downloads, made by target windows_package (./quorvath.sh
# windows builds it): build-windows/Quorvath-<version>-win64.zip, the game
# in a folder to unpack anywhere, and build-windows/Quorvath-<version>-setup.exe,
# a 64-bit NSIS installer of the same files into Program Files.
find_program(QUORVATH_MAKENSIS makensis)
find_program(QUORVATH_ZIP zip)
if(NOT QUORVATH_MAKENSIS OR NOT QUORVATH_ZIP)
  message(STATUS "makensis or zip is missing (Debian packages nsis, zip): no Windows downloads")
  return()
endif()
get_filename_component(QUORVATH_WINDOWS_SOURCES ${QUORVATH_WINDOWS_PREFIX}/../src ABSOLUTE)
add_custom_target(windows_package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
          ${QUORVATH_WINDOWS_SOURCES} ${QUORVATH_WINDOWS_ICON}
  DEPENDS quorvath windows_data ${CMAKE_CURRENT_LIST_DIR}/package.sh ${CMAKE_CURRENT_LIST_DIR}/installer.nsi
          ${CMAKE_CURRENT_LIST_DIR}/README.txt
  COMMENT "Packing the Windows zip and installer"
  VERBATIM)
