# Where the programs land, what `cmake --install` installs, and the packages `cpack`
# makes. Included at the end of the top-level CMakeLists.txt, after every program
# target exists.
#
# Installed layout (GNUInstallDirs, under the prefix):
#   bin/                               every program
#   share/man/man1/                    a man page per program, made from its --help
#   share/doc/corvanta-tools/          README.md, docs/keywords.md, docs/pictures.md and
#                                      its pictures, examples/
# A Windows build installs into one folder, as the .zip unpacks: bin\*.exe, and
# the documentation and examples beside bin (no man pages).

set(corvanta_package_name corvanta-tools)
# GNUInstallDirs would name the documentation folder after the CMake project
# (corvanta_tools); use the package's name instead.
if(WIN32)
  set(CMAKE_INSTALL_DOCDIR "." CACHE PATH "Documentation root (the folder itself)")
else()
  set(CMAKE_INSTALL_DOCDIR "share/doc/${corvanta_package_name}"
      CACHE PATH "Documentation root (share/doc/${corvanta_package_name})")
endif()
include(GNUInstallDirs)

# The programs this build has; inspect joins once it exists.
set(corvanta_programs)
foreach(program enemies photos make-language-file inspect)
  if(TARGET ${program})
    list(APPEND corvanta_programs ${program})
  endif()
endforeach()

if(WIN32)
  # UTF-8 as the programs' code page (cmake/windows/program.manifest).
  enable_language(RC)
  foreach(program ${corvanta_programs})
    target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/windows/program.rc)
  endforeach()
endif()

if(CORVANTA_STATIC_CXX_RUNTIME AND NOT CORVANTA_SANITIZE AND NOT CORVANTA_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The linker leaves out the parts of the C++ runtime a program never calls: the
  # programs shrink to about a quarter, with fewer relocations and pages to load
  # at every start.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,--gc-sections" CORVANTA_LINKER_GC_SECTIONS)
  foreach(program ${corvanta_programs})
    target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
    if(CORVANTA_LINKER_GC_SECTIONS)
      target_link_options(${program} PRIVATE -Wl,--gc-sections)
    endif()
  endforeach()
endif()

# All programs side by side in build/<preset>/bin, ready to put on PATH.
set_target_properties(${corvanta_programs} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
install(TARGETS ${corvanta_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

add_subdirectory(man)

# Documentation keeps the repository's layout, so the README's links hold.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's machine-readable copyright file: the project's licence and its
# dependencies'.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/keywords.md)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/keywords.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/pictures.md)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/pictures.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
endif()
# The Windows programs hold libpng, zlib, libimagequant and the compiler's runtime
# libraries: their copyright files, which cmake/windows/build-dependencies.sh keeps,
# go beside the programs.
if(WIN32 AND DEFINED CORVANTA_WINDOWS_DEPENDENCIES AND EXISTS "${CORVANTA_WINDOWS_DEPENDENCIES}/share/licences")
  install(DIRECTORY "${CORVANTA_WINDOWS_DEPENDENCIES}/share/licences/" DESTINATION licences)
endif()
# The example projects without their build glue (they run the freshly built tools).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN CMakeLists.txt EXCLUDE)

# ---- Packages: `cpack` in the build directory ----
# A .tar.gz of the installed tree everywhere, and a .deb where dpkg is there. The
# .deb declares the libraries the programs link (dpkg-shlibdeps, from dpkg-dev), so
# `apt install ./corvanta-tools_*.deb` brings them along. A Windows build makes
# corvanta-tools-VERSION-win64.zip instead, one folder of that name inside.
set(CPACK_PACKAGE_NAME ${corvanta_package_name})
set(CPACK_PACKAGE_VENDOR "Corvanta modding tools")
set(CPACK_PACKAGE_CONTACT "Corvanta modding tools developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION [[
Command-line tools for modders of the robot-fighting game Corvanta:
enemies turns a tournament script into a tournament file, photos turns a
photo script into a photo file of pilot photographs, inspect looks into
those files and language files and turns them back into projects, and
make-language-file writes the game's language files. With man pages,
documentation and example projects.]])
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "${corvanta_package_name}-${PROJECT_VERSION}-win64")
else()
  set(CPACK_GENERATOR TGZ)
  find_program(CORVANTA_DPKG_DEB dpkg-deb)
  mark_as_advanced(CORVANTA_DPKG_DEB)
  if(CORVANTA_DPKG_DEB)
    list(APPEND CPACK_GENERATOR DEB)
  endif()
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time (not linked), so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libimagequant0")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "/out/")
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
