# Where a dependency script of a cross build (cmake/windows/build-dependencies.sh,
# cmake/web/build-dependencies.sh) keeps what it builds, found as the scripts find
# it: the environment variable ENVIRONMENT when set, else
# ${XDG_CACHE_HOME:-$HOME/.cache}/NAME. Sets VARIABLE to that folder.
function(corvanta_dependency_cache variable environment name)
  if(DEFINED ENV{${environment}} AND NOT "$ENV{${environment}}" STREQUAL "")
    set(cache "$ENV{${environment}}")
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(cache "$ENV{XDG_CACHE_HOME}/${name}")
  else()
    set(cache "$ENV{HOME}/.cache/${name}")
  endif()
  set(${variable} "${cache}" PARENT_SCOPE)
endfunction()
