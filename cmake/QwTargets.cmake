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

# Unity builds: each library's and each test program's sources are compiled in
# batches of QW_UNITY_BATCH / 2 to QW_UNITY_BATCH files, included into one generated
# file, so the headers they share (the engine's, the standard library's,
# GoogleTest's) are read once a batch instead of once a file (a file compiled alone
# costs more than half a batch of eight).
#
# A file's batch follows from a hash of its path, among a power of two of batches:
# a new file joins one batch and moves no other file, and when the count of batches
# doubles each batch only splits. So a new file can clash only with the files of its
# own batch, and never makes two old files meet.
#
# Files of one batch share one translation unit: two files that each define a helper
# of the same name (in an anonymous namespace, or static) clash there ("redefinition
# of '{anonymous}::kPi'"), and a file-level `using namespace` or #define reaches the
# files after it in its batch. Give such a helper a name of its own file, or compile
# the file alone: add its path, relative to the source root, to the list in
# cmake/QwUnitySkip.cmake. -DQW_UNITY_BUILD=OFF compiles every file alone, to check
# a file on its own.
option(QW_UNITY_BUILD "Compile sources in batches (unity build)" ON)
set(QW_UNITY_BATCH 32 CACHE STRING "Source files a unity batch holds at most")
include(QwUnitySkip)
# qw_unity(target [batch]): batch, when given, is the target's own QW_UNITY_BATCH.
function(qw_unity target)
  if(NOT QW_UNITY_BUILD)
    return()
  endif()
  set(size ${QW_UNITY_BATCH})
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  get_target_property(srcs ${target} SOURCES)
  list(LENGTH srcs count)
  math(EXPR wanted "(${count} + ${size} - 1) / ${size}")
  set(batches 1)
  while(batches LESS wanted)
    math(EXPR batches "${batches} * 2")
  endwhile()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST QW_UNITY_SKIP)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    string(MD5 hash "${rel}")
    string(SUBSTRING ${hash} 0 6 hash)
    math(EXPR batch "0x${hash} % ${batches}")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${batch})
  endforeach()
endfunction()

# qw_add_library(name [TOOL] [UNITY_BATCH n] DIRS dir... DEPS target...)
#
# TOOL: a developer tool's library (the format writers, the sample-game builder, the
# viewer), which the tests use to write their fixtures but the game does not contain.
# Like the test files (see qw_add_tests), a sanitizer build compiles it without
# instrumentation, and a build given QW_TEST_OBJECTS links that build's library instead
# of compiling it again. A sanitizer build with tests also compiles an instrumented
# copy, name_checked (linked to the other tools' _checked copies), which the tools'
# own tests link, so that the tools' code is checked too.
function(qw_add_library name)
  cmake_parse_arguments(A "TOOL" "UNITY_BATCH" "DIRS;DEPS" ${ARGN})
  if(A_TOOL AND QW_TEST_OBJECTS)
    file(RELATIVE_PATH dir ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
      IMPORTED_LOCATION ${QW_TEST_OBJECTS}/${dir}/lib${name}.a)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  qw_collect_sources(srcs ${A_DIRS})
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    # Written only when its text changes, so a new configure does not rebuild it.
    file(CONFIGURE OUTPUT ${stub} CONTENT "// ${name} has no sources yet.\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  qw_unity(${name} ${A_UNITY_BATCH})
  if(A_TOOL AND QW_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=all)
  elseif(QW_SANITIZE)
    # The game's layers are what the sanitized tests spend their time in: unoptimised,
    # every checked access also goes through memory, and the tests took a third longer.
    target_compile_options(${name} PRIVATE -O1)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_TOOL AND QW_SANITIZE AND QW_TESTS)
    add_library(${name}_checked STATIC ${srcs})
    qw_unity(${name}_checked ${A_UNITY_BATCH})
    target_include_directories(${name}_checked PUBLIC ${CMAKE_SOURCE_DIR})
    set(deps)
    foreach(dep IN LISTS A_DEPS)
      if(TARGET ${dep}_checked)
        list(APPEND deps ${dep}_checked)
      else()
        list(APPEND deps ${dep})
      endif()
    endforeach()
    target_link_libraries(${name}_checked PUBLIC ${deps})
  endif()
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
#
# SUPPORT target: the test entry library to link instead of qw_testsupport.
function(qw_add_tests name)
  cmake_parse_arguments(A "" "SHARDS;SUPPORT;SANITIZED_FILTER" "DIRS;DEPS" ${ARGN})
  set(support qw_testsupport)
  if(A_SUPPORT)
    set(support ${A_SUPPORT})
  endif()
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
    target_link_libraries(${name}_objects INTERFACE ${support} ${A_DEPS})
  else()
    add_library(${name}_objects STATIC ${srcs})
    qw_unity(${name}_objects)
    target_link_libraries(${name}_objects PUBLIC ${support} ${A_DEPS})
    if(QW_SANITIZE)
      target_compile_options(${name}_objects PRIVATE -fno-sanitize=all)
    endif()
  endif()
  # The program's own source is empty: everything comes from the two libraries.
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_program.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// ${name}: its tests are in ${name}_objects.\n")
  add_executable(${name} ${stub})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_objects>" ${support} ${A_DEPS})
  # A test program is started many times (shards, death tests run anew): linked at a
  # fixed address it starts without relocating each of its pointers, seconds a start
  # for a sanitized program of this size.
  target_link_options(${name} PRIVATE -no-pie)
  # SANITIZED_FILTER: the tests a sanitizer build runs (a Google Test filter); the
  # other builds run them all.
  set(filter)
  if(QW_SANITIZE AND A_SANITIZED_FILTER)
    set(filter "--gtest_filter=${A_SANITIZED_FILTER}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name} --gtest_brief=1 ${filter}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT 1800
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
