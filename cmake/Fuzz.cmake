# qvdbc_add_fuzz_target(<name> SOURCES <file>... LIBS <target>... RUNS <n>)
#
# In the sanitizer build (QVDBC_SANITIZE, see Sanitize.cmake): a libFuzzer
# program fuzz_<name> from the sources (which define
# LLVMFuzzerTestOneInput), linked with the libraries, and a test
# fuzz.<name> labelled "sanitize" that runs it for <n> inputs. Elsewhere
# it does nothing, so fuzz targets cost the normal build nothing.
function(qvdbc_add_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "RUNS" "SOURCES;LIBS")
  if(NOT FUZZ_SOURCES)
    message(FATAL_ERROR "qvdbc_add_fuzz_target(${name}): SOURCES is required")
  endif()
  if(NOT FUZZ_RUNS)
    set(FUZZ_RUNS 10000)
  endif()
  if(NOT QVDBC_SANITIZE)
    return()
  endif()
  add_executable(fuzz_${name} ${FUZZ_SOURCES})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${FUZZ_LIBS})
  add_dependencies(sanitize_tests fuzz_${name})
  # A fixed seed makes a failure repeatable; crash files land in the build tree.
  add_test(NAME fuzz.${name}
           COMMAND fuzz_${name} -runs=${FUZZ_RUNS} -seed=1
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name}-)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS sanitize)
endfunction()
