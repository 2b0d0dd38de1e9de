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
#
# The test files are compiled into a library of their own, name_objects, which the
# program takes whole (every test registers itself from a static constructor). A
# sanitizer build compiles them without instrumentation: the sanitizers check the
# game's layers, which the tests drive, and the same objects then serve an optimised
# build too. Such a build, given QW_TEST_OBJECTS (the sanitizer build's folder),
# links those objects instead of compiling the test files a second time; only the
# test entry (qw_testsupport) is compiled for each build.
set(QW_TEST_SHARDS 4 CACHE STRING "Processes each test program is split into")
set(QW_TEST_OBJECTS "" CACHE PATH "Build folder whose compiled test files this build links")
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
  if(QW_TEST_OBJECTS)
    add_library(${name}_objects STATIC IMPORTED)
    set_target_properties(${name}_objects PROPERTIES
      IMPORTED_LOCATION ${QW_TEST_OBJECTS}/tests/lib${name}_objects.a)
    target_link_libraries(${name}_objects INTERFACE qw_testsupport ${A_DEPS})
  else()
    add_library(${name}_objects STATIC ${srcs})
    target_link_libraries(${name}_objects PUBLIC qw_testsupport ${A_DEPS})
    if(QW_SANITIZE)
      target_compile_options(${name}_objects PRIVATE -fno-sanitize=all)
    endif()
  endif()
  # The program's own source is empty: everything comes from the two libraries.
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_program.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// ${name}: its tests are in ${name}_objects.\n")
  add_executable(${name} ${stub})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_objects>" qw_testsupport ${A_DEPS})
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
