# Appends one build's tests to a test list that runs the tests of several builds in
# one ctest run, so that the cores stay busy across the builds instead of idling
# at the end of each build's own run.
#
#   cmake -DJSON=tests.json -DPREFIX=release -DTIMEOUT=1800 -DWEIGHT=1 -DOUT=CTestTestfile.cmake
#         -P merge-tests.cmake
#
# JSON: what `ctest --show-only=json-v1` printed in the build. Each test is named
# PREFIX/name, and the names it refers to (its dependencies and fixtures) are
# prefixed alike, so each build's fixtures serve only its own tests; a resource lock
# keeps its name, as the resource it guards is the machine's, shared by every build. TIMEOUT is the
# limit of a test that sets none; WEIGHT multiplies the cost ctest orders by, so a
# slower build's long tests start first.
cmake_minimum_required(VERSION 3.19)
foreach(var JSON PREFIX TIMEOUT WEIGHT OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "merge-tests: ${var} is not set")
  endif()
endforeach()

# A bracket argument holds any text without escapes, as long as its closing
# bracket does not occur in it.
function(bracket out text)
  set(eq "=")
  while(text MATCHES "\\]${eq}\\]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${text}]${eq}]" PARENT_SCOPE)
endfunction()

file(READ "${JSON}" json)
string(JSON count LENGTH "${json}" tests)
set(text "")
set(prefixed DEPENDS FIXTURES_SETUP FIXTURES_REQUIRED FIXTURES_CLEANUP)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    bracket(quoted "${PREFIX}/${name}")
    set(line "add_test(${quoted}")
    string(JSON argc LENGTH "${json}" tests ${i} command)
    math(EXPR lastArg "${argc} - 1")
    foreach(a RANGE ${lastArg})
      string(JSON arg GET "${json}" tests ${i} command ${a})
      bracket(quoted "${arg}")
      string(APPEND line " ${quoted}")
    endforeach()
    string(APPEND text "${line})\n")

    set(props "")
    set(timed OFF)
    string(JSON propc ERROR_VARIABLE noProps LENGTH "${json}" tests ${i} properties)
    if(noProps)
      set(propc 0)
    endif()
    if(propc GREATER 0)
      math(EXPR lastProp "${propc} - 1")
      foreach(p RANGE ${lastProp})
        string(JSON key GET "${json}" tests ${i} properties ${p} name)
        string(JSON type TYPE "${json}" tests ${i} properties ${p} value)
        set(values "")
        if(type STREQUAL "ARRAY")
          string(JSON n LENGTH "${json}" tests ${i} properties ${p} value)
          if(n GREATER 0)
            math(EXPR lastValue "${n} - 1")
            foreach(v RANGE ${lastValue})
              string(JSON value GET "${json}" tests ${i} properties ${p} value ${v})
              list(APPEND values "${value}")
            endforeach()
          endif()
        else()
          string(JSON values GET "${json}" tests ${i} properties ${p} value)
        endif()
        if(key IN_LIST prefixed)
          list(TRANSFORM values PREPEND "${PREFIX}/")
        elseif(key STREQUAL "COST")
          string(REGEX REPLACE "\\..*" "" values "${values}")
          math(EXPR values "${values} * ${WEIGHT}")
        elseif(key STREQUAL "TIMEOUT")
          set(timed ON)
        endif()
        bracket(quoted "${values}")
        string(APPEND props " ${key} ${quoted}")
      endforeach()
    endif()
    if(NOT timed)
      string(APPEND props " TIMEOUT ${TIMEOUT}")
    endif()
    bracket(quoted "${PREFIX}/${name}")
    string(APPEND text "set_tests_properties(${quoted} PROPERTIES${props})\n")
  endforeach()
endif()
file(APPEND "${OUT}" "${text}")
