# Support pieces of the driver: JString and its formatting, the connection
# keys, tracing, the pass-phrase scrambler, the installer library and the
# SQLGetFunctions answers.
# Included from driver/CMakeLists.txt; defines the object library qvodbc_support.

set(QVODBC_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(qvodbc_support OBJECT
  ${QVODBC_SUPPORT_DIR}/ConnectionKeys.cpp
  ${QVODBC_SUPPORT_DIR}/FunctionSupport.cpp
  ${QVODBC_SUPPORT_DIR}/Installer.cpp
  ${QVODBC_SUPPORT_DIR}/JString.cpp
  ${QVODBC_SUPPORT_DIR}/PassScrambler.cpp
  ${QVODBC_SUPPORT_DIR}/Trace.cpp
  ${QVODBC_SUPPORT_DIR}/WideFormat.cpp
)
set_target_properties(qvodbc_support PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(qvodbc_support PUBLIC ${QVODBC_SUPPORT_DIR})
# The bridge for LogUtil and QOTString; libdl for the installer library.
target_link_libraries(qvodbc_support PUBLIC qvdbcstd qvplatform ${CMAKE_DL_LIBS})
