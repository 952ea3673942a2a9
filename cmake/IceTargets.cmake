# Targets are made from the files in their folder, so adding a source or a test edits no list.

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

# ice_test(name folder [SERIAL] libs...): one GoogleTest binary per library, every test registered with CTest.
# SERIAL runs each of its tests with no other test beside it: for tests that start the whole program and time
# how it ends, which a machine busy with other tests would stretch.
function(ice_test name dir)
  cmake_parse_arguments(ARG "SERIAL" "" "" ${ARGN})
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
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
  if(TARGET ice_test_support)
    target_link_libraries(${name} PRIVATE ice_test_support)
  endif()
  target_compile_definitions(${name} PRIVATE ICE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Every test runs through a launcher in front of the binary, which sets the environment the tests need
  # (tests/launch-test.sh says what and why). A list given as the ENVIRONMENT property would be split at its
  # semicolons on the way through test discovery, so only its first entry would reach the tests.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_SOURCE_DIR}/tests/launch-test.sh;${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  # A hang guard only: every road has its own frame limit, and a road of the whole program takes minutes
  # under the sanitisers on a busy machine.
  set(properties TIMEOUT 900)
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
