# Builds the tools as WebAssembly with Debian's emscripten (the studio's engine,
# web/engine). zlib, libpng and libimagequant come from the dependency cache that
# cmake/web/build-dependencies.sh fills: CORVANTA_WEB_CACHE, or
# ${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-web as the script has it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/../dependency-cache.cmake)
corvanta_dependency_cache(corvanta_web_cache CORVANTA_WEB_CACHE corvanta-web)
set(CORVANTA_WEB_DEPENDENCIES "${corvanta_web_cache}/emscripten")
list(APPEND CMAKE_FIND_ROOT_PATH "${CORVANTA_WEB_DEPENDENCIES}")
