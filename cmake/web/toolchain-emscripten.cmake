# Builds the tools as WebAssembly with Debian's emscripten (the studio's engine,
# web/engine). zlib, libpng and libimagequant come from the dependency cache that
# cmake/web/build-dependencies.sh fills: CORVANTA_WEB_CACHE, or
# ${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-web as the script has it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(DEFINED ENV{CORVANTA_WEB_CACHE} AND NOT "$ENV{CORVANTA_WEB_CACHE}" STREQUAL "")
  set(corvanta_web_cache "$ENV{CORVANTA_WEB_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(corvanta_web_cache "$ENV{XDG_CACHE_HOME}/corvanta-web")
else()
  set(corvanta_web_cache "$ENV{HOME}/.cache/corvanta-web")
endif()
set(CORVANTA_WEB_DEPENDENCIES "${corvanta_web_cache}/emscripten")
list(APPEND CMAKE_FIND_ROOT_PATH "${CORVANTA_WEB_DEPENDENCIES}")
