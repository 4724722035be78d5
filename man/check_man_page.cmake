# Checks that a man page, as `man -l` shows it, names every option that its
# program's --help names, and that man shows it without complaint.
#
#   cmake -DPROGRAM=<program> -DPAGE=<page> -DMAN=<man> -P check_man_page.cmake
foreach(variable PROGRAM PAGE MAN)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "usage: cmake -DPROGRAM=<program> -DPAGE=<page> -DMAN=<man> -P check_man_page.cmake")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help exited with status ${status}")
endif()

# The options: "-x" and "--word" standing at a line start or after a space,
# bracket, comma or bar (not inside words such as photo-NNN-2.png).
string(REGEX MATCHALL "[][ \t\n(,|]--?[A-Za-z][-A-Za-z0-9]*" found "\n${help}")
set(options)
foreach(match ${found})
  string(SUBSTRING "${match}" 1 -1 option)
  list(APPEND options ${option})
endforeach()
list(REMOVE_DUPLICATES options)

# Plain ASCII text, lines wide enough that no option is hyphenated across two.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=250 MAN_KEEP_FORMATTING= ${MAN} -P cat -l ${PAGE}
  OUTPUT_VARIABLE page_text ERROR_VARIABLE page_errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT page_errors STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE} exited with status ${status}:\n${page_errors}")
endif()

set(missing)
foreach(option ${options})
  if(NOT page_text MATCHES "(^|[^-A-Za-z0-9])${option}([^-A-Za-z0-9]|$)")
    list(APPEND missing ${option})
  endif()
endforeach()
if(missing)
  string(REPLACE ";" " " missing "${missing}")
  message(FATAL_ERROR "${PAGE} lacks options that ${PROGRAM} --help names: ${missing}\n--- the page:\n${page_text}")
endif()
list(LENGTH options count)
list(JOIN options " " options)
get_filename_component(program_name ${PROGRAM} NAME)
get_filename_component(page_name ${PAGE} NAME)
message(STATUS "${page_name} names all ${count} options of ${program_name} --help: ${options}")
