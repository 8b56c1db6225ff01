# The sanitizer build: with -DQVDBC_SANITIZE=ON (and clang) every target is
# built with AddressSanitizer and UndefinedBehaviorSanitizer. Only the tests
# labelled "sanitize" run there, and only their programs are built (the
# target "sanitize_tests"): programs that are not sanitized, such as isql and
# python3, cannot load a sanitized driver.
#
# In any build:
#   qvdbc_sanitize_programs(<target>...)  puts test programs into
#       sanitize_tests (a labelled test whose program is not there fails in
#       the sanitizer build: it was never built); their tests carry the label
#       "sanitize"
#       (set_tests_properties(... LABELS sanitize), or
#       gtest_discover_tests(... PROPERTIES LABELS sanitize)).
#
# Every test program of the sanitizer build runs with the settings the
# virtual machine needs (it handles SIGSEGV itself and keeps objects in
# thread-local storage that leak checking would report), so
# `ctest --test-dir build-asan -L sanitize` needs nothing else.

option(QVDBC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" OFF)

add_custom_target(sanitize_tests)

if(QVDBC_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QVDBC_SANITIZE needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  # Coverage for the fuzz targets is compiled into everything they link;
  # the sanitizer runtimes answer for it in the other programs.
  add_compile_options(-fsanitize=address,undefined -fsanitize=fuzzer-no-link
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # CTest starts every built test program (and test discovery) through this
  # prefix; scripts that run programs of their own stay outside the label.
  set(CMAKE_CROSSCOMPILING_EMULATOR env
      ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=1
      LSAN_OPTIONS=use_tls=0:suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
endif()

function(qvdbc_sanitize_programs)
  add_dependencies(sanitize_tests ${ARGN})
  # The tests put the stand-in database client on their class path.
  if(TARGET qvdbclient)
    add_dependencies(sanitize_tests qvdbclient)
  endif()
endfunction()
