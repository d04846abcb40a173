# cmake -DBUILD_DIR=... -DPREFIX=... -DEXPECTED="a;b;..." -P install_tree.cmake
#
# Installs the build into PREFIX, as a user's `cmake --install` does, and fails unless exactly
# the EXPECTED files (relative to PREFIX) are there: the programs and the desktop's files,
# nothing of the tests, the benchmarks or the harness.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} LIST_DIRECTORIES false ${PREFIX}/*)
list(SORT installed)
list(SORT EXPECTED)
if(NOT installed STREQUAL EXPECTED)
  set(missing ${EXPECTED})
  list(REMOVE_ITEM missing ${installed})
  set(extra ${installed})
  list(REMOVE_ITEM extra ${EXPECTED})
  message(FATAL_ERROR "installed tree differs\n  missing: ${missing}\n  not expected: ${extra}")
endif()
message(STATUS "installed: ${installed}")
