# Targets are made from the files in their folder, so adding a source or a test edits no list.

# Headers nearly every source includes, parsed once per target (a precompiled header) instead of once per
# file: parsing is most of a file's compile time here.
set(ICE_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string>
  <utility> <vector>)
set(ICE_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> <cstdio> <filesystem> <fstream> <iterator> <set>
  <sstream>)

# ice_library(name folder [PUBLIC deps...] [PRIVATE deps...])
function(ice_library name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_precompile_headers(${name} PRIVATE ${ICE_PCH_HEADERS})
  foreach(dep IN LISTS ARG_PUBLIC)
    if(TARGET ${dep} OR dep MATCHES "::")
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  foreach(dep IN LISTS ARG_PRIVATE)
    if(TARGET ${dep} OR dep MATCHES "::")
      target_link_libraries(${name} PRIVATE ${dep})
    endif()
  endforeach()
endfunction()

# ice_test(name folder [SERIAL filter] libs...): one GoogleTest binary per library, every test registered with
# CTest. The tests SERIAL's GoogleTest filter matches run with no other test beside them: only tests that time
# how the program itself behaves (a quit within a second), which a machine busy with other tests would stretch.
function(ice_test name dir)
  cmake_parse_arguments(ARG "" "SERIAL" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(libs)
  foreach(lib IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_precompile_headers(${name} PRIVATE ${ICE_PCH_HEADERS} ${ICE_TEST_PCH_HEADERS})
  if(ICE_SANITIZE)
    # The libraries' optimisation, not the tests' own (the top CMakeLists.txt says why).
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
  if(TARGET ice_test_support)
    target_link_libraries(${name} PRIVATE ice_test_support)
  endif()
  target_compile_definitions(${name} PRIVATE ICE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The tests read the data set the build makes (tests/support/IceTestDataSet.h).
  if(TARGET dataset)
    add_dependencies(${name} dataset)
  endif()
  # Every test runs through a launcher in front of the binary, which sets the environment the tests need
  # (tests/launch-test.sh says what and why). A list given as the ENVIRONMENT property would be split at its
  # semicolons on the way through test discovery, so only its first entry would reach the tests.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_SOURCE_DIR}/tests/launch-test.sh;${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  # A hang guard only: every road has its own frame limit.
  set(properties TIMEOUT 900)
  set(discover DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  if(ARG_SERIAL)
    gtest_discover_tests(${name} ${discover} TEST_FILTER "-${ARG_SERIAL}" PROPERTIES ${properties})
    gtest_discover_tests(${name} ${discover} TEST_FILTER "${ARG_SERIAL}" PROPERTIES ${properties} RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} ${discover} PROPERTIES ${properties})
  endif()
endfunction()
