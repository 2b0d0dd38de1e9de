# Helpers that turn a set of source folders into one static library or test program.
# Sources are found by globbing, so adding a file needs no edit here.

function(qw_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  # Executables' own mains live in a "main" folder and are not library sources.
  list(FILTER files EXCLUDE REGEX "/main/[^/]*\\.cpp$")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# qw_add_library(name DIRS dir... DEPS target...)
function(qw_add_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  qw_collect_sources(srcs ${A_DIRS})
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    # Written only when its text changes, so a new configure does not rebuild it.
    file(CONFIGURE OUTPUT ${stub} CONTENT "// ${name} has no sources yet.\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# qw_add_tests(name [SHARDS n] DIRS dir... DEPS target...): one GoogleTest program
# over the test folders. CTest runs it as QW_TEST_SHARDS shards (or n), each a single
# process that runs its share of the tests, so the sanitizer start-up cost is paid a
# few times rather than once per test, and the shards run in parallel.
set(QW_TEST_SHARDS 4 CACHE STRING "Processes each test program is split into")
function(qw_add_tests name)
  cmake_parse_arguments(A "" "SHARDS" "DIRS;DEPS" ${ARGN})
  set(shards ${QW_TEST_SHARDS})
  if(A_SHARDS)
    set(shards ${A_SHARDS})
  endif()
  qw_collect_sources(srcs ${A_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE qw_testsupport ${A_DEPS})
  # A test program is started many times (shards, death tests run anew): linked at a
  # fixed address it starts without relocating each of its pointers, seconds a start
  # for a sanitized program of this size.
  target_link_options(${name} PRIVATE -no-pie)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name} --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT 1800
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
