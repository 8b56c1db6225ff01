# The generated proxy classes of the bridge: one header and one source per
# class of the rosters below, written at build time by tools/proxygen into
# ${CMAKE_BINARY_DIR}/bridge/proxies/<package as path>/.
#
# Sets QVDBC_PROXY_SOURCES (the generated sources, known at configure time)
# and QVDBC_PROXY_INCLUDE_DIR, and offers qvdbc_generate_proxies() to tests
# that generate proxies of their own.

# One roster per Java package: every *.roster file of this folder, found
# again at each build, so a new roster needs no list to be kept by hand.
file(GLOB QVDBC_PROXY_ROSTERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.roster)
list(SORT QVDBC_PROXY_ROSTERS)

# Tests generating proxies of their own resolve the library's classes here.
set_property(GLOBAL PROPERTY QVDBC_PROXY_ROSTERS ${QVDBC_PROXY_ROSTERS})

# qvdbc_generate_proxies(<out-dir> <sources-var> <outputs-var>
#                        ROSTERS <roster>... [IMPORTS <roster>...])
# Lists the files at configure time (re-run when a roster or the generator
# changes) and adds the build-time command that writes them.
function(qvdbc_generate_proxies out_dir sources_var outputs_var)
  cmake_parse_arguments(PARSE_ARGV 3 GEN "" "" "ROSTERS;IMPORTS")
  # Called from other directories too: find the generator from this file.
  cmake_path(SET generator_dir NORMALIZE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../tools/proxygen")
  set(generator_files ${generator_dir}/proxygen.py ${generator_dir}/roster.py
      ${generator_dir}/model.py ${generator_dir}/emit.py)
  set(import_args "")
  foreach(roster IN LISTS GEN_IMPORTS)
    list(APPEND import_args --import ${roster})
  endforeach()
  set(command ${Python3_EXECUTABLE} ${generator_dir}/proxygen.py
      --root ${PROJECT_SOURCE_DIR} --out ${out_dir} ${import_args} ${GEN_ROSTERS})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${generator_files} ${GEN_ROSTERS} ${GEN_IMPORTS})
  execute_process(COMMAND ${command} --list
                  OUTPUT_VARIABLE listed ERROR_VARIABLE refused RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "proxy rosters refused:\n${refused}")
  endif()
  string(REPLACE "\n" ";" outputs "${listed}")
  list(FILTER outputs EXCLUDE REGEX "^$")
  set(sources ${outputs})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${command}
    DEPENDS ${generator_files} ${GEN_ROSTERS} ${GEN_IMPORTS}
    COMMENT "Generating proxy classes in ${out_dir}"
    VERBATIM)
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${outputs_var} ${outputs} PARENT_SCOPE)
endfunction()

set(QVDBC_PROXY_INCLUDE_DIR ${CMAKE_BINARY_DIR}/bridge/proxies)
qvdbc_generate_proxies(${QVDBC_PROXY_INCLUDE_DIR} QVDBC_PROXY_SOURCES QVDBC_PROXY_OUTPUTS
                       ROSTERS ${QVDBC_PROXY_ROSTERS})
# Generates the files alone (--target qvdbc_proxies); targets that link
# qvdbcstd already wait for them before compiling.
add_custom_target(qvdbc_proxies DEPENDS ${QVDBC_PROXY_OUTPUTS})
