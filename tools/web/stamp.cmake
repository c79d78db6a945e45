# The browser build's stamp: names the build by its version and a hash of
# its files' contents, and writes the page (index.html) and its service
# worker (service-worker.js) with that name and every file's SHA-256.
# Run after every link:
#   cmake -DQUORVATH_SOURCE_DIR=SRC -DQUORVATH_WEB_DIR=BUILD_WEB -DQUORVATH_VERSION=V -P tools/web/stamp.cmake
# BUILD_WEB/web-files.txt lists the files the page loads besides itself,
# one a line (the configure step writes it).
foreach(var QUORVATH_SOURCE_DIR QUORVATH_WEB_DIR QUORVATH_VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stamp.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT QUORVATH_VERSION MATCHES "^[A-Za-z0-9._-]+$")
  message(FATAL_ERROR "the version '${QUORVATH_VERSION}' may hold only letters, digits, '.', '_' and '-'")
endif()
set(web ${QUORVATH_WEB_DIR})
set(templates ${QUORVATH_SOURCE_DIR}/shell/web)
file(STRINGS ${web}/web-files.txt files)

# The build's hash covers the shipped files and the page's and worker's
# templates, so a change to any of them is a new build.
set(listing "")
set(entries "")
foreach(name ${files})
  if(NOT EXISTS ${web}/${name})
    message(FATAL_ERROR "${web}/${name} is missing")
  endif()
  file(SHA256 ${web}/${name} digest)
  string(APPEND listing "${name} ${digest}\n")
  string(APPEND entries "    \"${name}\": \"${digest}\",\n")
endforeach()
foreach(template index.html service-worker.js)
  file(SHA256 ${templates}/${template} digest)
  string(APPEND listing "template:${template} ${digest}\n")
endforeach()
string(SHA256 hash "${listing}")
string(SUBSTRING ${hash} 0 16 hash)
set(QUORVATH_BUILD "${QUORVATH_VERSION}-${hash}")

configure_file(${templates}/index.html ${web}/index.html @ONLY)
file(SHA256 ${web}/index.html digest)
set(QUORVATH_FILES "{\n    \"index.html\": \"${digest}\",\n${entries}}")
configure_file(${templates}/service-worker.js ${web}/service-worker.js @ONLY)
message(STATUS "The browser build is ${QUORVATH_BUILD}")
