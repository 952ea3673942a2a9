# Targets are made from the files in their folder, so adding a source or a test edits no list.

# Headers nearly every source includes, parsed once per target (a precompiled header) instead of once per
# file: parsing is most of a file's compile time here.
set(ICE_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <condition_variable> <cstdint> <cstring> <functional>
  <list> <map> <memory> <mutex> <set> <span> <string> <string_view> <thread> <utility> <vector>)
set(ICE_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> <cstdio> <filesystem> <fstream> <iterator> <sstream>)

# A test binary's files are compiled a few at a time, each batch as one translation unit (CMake's unity build):
# the headers a test file includes cost several times its own code to compile, and a batch parses them once.
# Every test file joins a batch by itself, so names at file scope (in an unnamed namespace or static) must be
# unique within the test binary's folder. ICE_TEST_UNITY_BATCH is the number of files in a batch: more cut a
# fresh build further, fewer rebuild less after an edit to one file; 1 compiles each file alone.
set(ICE_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one translation unit (1: each alone)")

# The test build batches the libraries' files too (the engine, the game, the data writers and the test kits),
# a folder at a time: a game file's own code costs about as much to compile as the headers it includes, and a
# batch parses those once and instantiates their templates once. Batches never cross a folder, so a new file
# moves only its own folder's batches, and a name at file scope (in an unnamed namespace, or static) must be
# unique within its folder. The release build compiles every file alone (ICE_LIBRARY_UNITY_BATCH 1).
if(ICE_SANITIZE)
  set(ICE_LIBRARY_UNITY_DEFAULT 8)
else()
  set(ICE_LIBRARY_UNITY_DEFAULT 1)
endif()
set(ICE_LIBRARY_UNITY_BATCH ${ICE_LIBRARY_UNITY_DEFAULT} CACHE STRING
  "Library files of one folder compiled together in one translation unit (1: each alone)")

# ice_unity_alone(source out [pattern]): whether a file is compiled alone in a batched target. A file that opens
# a namespace at file scope (`using namespace kit;`) would open it for every file after it in its batch; one
# whose lines match `pattern` (a library's own headers, whose macros would reach the files after it) likewise.
function(ice_unity_alone source out)
  set(regex "^using namespace ")
  if(ARGC GREATER 2)
    string(APPEND regex "|${ARGV2}")
  endif()
  file(STRINGS ${source} found REGEX "${regex}")
  list(FILTER found EXCLUDE REGEX "^using namespace std")
  if(found)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# Headers of the libraries the engine wraps: SDL, OpenGL (epoxy), FreeType, fontconfig, zlib, OpenSSL.
set(ICE_WRAPPED_INCLUDE "^#include <(SDL|epoxy/|ft2build|fontconfig/|zlib|openssl/)")

# ice_unity_by_folder(target sources...): batches of ICE_LIBRARY_UNITY_BATCH files, each of one folder.
function(ice_unity_by_folder name)
  if(NOT ICE_LIBRARY_UNITY_BATCH GREATER 1)
    return()
  endif()
  set(folders)
  foreach(source IN LISTS ARGN)
    ice_unity_alone(${source} alone "${ICE_WRAPPED_INCLUDE}")
    if(alone)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    if(NOT folder IN_LIST folders)
      list(APPEND folders ${folder})
      set(count_${folder} 0)
    endif()
    math(EXPR batch "${count_${folder}} / ${ICE_LIBRARY_UNITY_BATCH}")
    math(EXPR count_${folder} "${count_${folder}} + 1")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${folder}_${batch})
  endforeach()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # In a batch every file is an included one, for which GCC warns of each class with a member whose type is in
  # the file's unnamed namespace (a warning meant for headers).
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
endfunction()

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
  ice_unity_by_folder(${name} ${sources})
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

# ice_test(name folder [SERIAL pattern] [CHAIN patterns...] libs...): one GoogleTest binary per library, its
# tests registered with CTest. The tests SERIAL's GoogleTest pattern (Suite.Prefix*) matches run with no other
# test beside them: only tests that time how the program itself behaves (a quit within a second), which a busy
# machine would stretch. The tests CHAIN's patterns match run one after the other in the patterns' order, each
# from what the one before left (cmake/IceTestGroups.cmake says how).
function(ice_test name dir)
  cmake_parse_arguments(ARG "" "SERIAL" "CHAIN" ${ARGN})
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
  if(ICE_TEST_UNITY_BATCH GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ICE_TEST_UNITY_BATCH})
    foreach(source IN LISTS sources)
      ice_unity_alone(${source} alone)
      if(alone)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
    # In a batch every test file is an included file, for which GCC warns of each test class whose fixture is
    # in the file's unnamed namespace (a warning meant for headers).
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ICE_SANITIZE)
    # The libraries' optimisation, not the tests' own (the top CMakeLists.txt says why). The test sources are
    # checked by AddressSanitizer only: the undefined-behaviour checks guard the engine and the game, which the
    # libraries carry, and in a test file they cost a quarter of its compile time.
    target_compile_options(${name} PRIVATE -O0 -fno-sanitize=undefined)
  endif()
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
  if(TARGET ice_test_support)
    target_link_libraries(${name} PRIVATE ice_test_support)
  endif()
  # The tests read the data set the build makes (tests/support/IceTestDataSet.h), which also knows where the
  # source tree is: no path is compiled into a test's own files, so the compiler cache serves them in any
  # checkout.
  if(TARGET dataset)
    add_dependencies(${name} dataset)
  endif()
  # Linked as a plain executable: a position-independent one of this size starts with millions of relocations
  # for the loader to apply, which cost more than most tests take.
  target_link_options(${name} PRIVATE -no-pie)
  # The tests are listed from the binary when ctest runs, grouped into processes (cmake/IceTestGroups.cmake
  # says how); the list is made again whenever the binary or the recorded times are newer than it. Each test's
  # TIMEOUT is a hang guard only: every road has its own frame limit.
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  set(costs ${CMAKE_SOURCE_DIR}/tests/test-costs.txt)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
"if(NOT EXISTS [==[$<TARGET_FILE:${name}>]==])
  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
elseif(NOT EXISTS [==[${listed}]==] OR [==[$<TARGET_FILE:${name}>]==] IS_NEWER_THAN [==[${listed}]==]
    OR [==[${costs}]==] IS_NEWER_THAN [==[${listed}]==] OR [==[${include}]==] IS_NEWER_THAN [==[${listed}]==]
    OR [==[${CMAKE_SOURCE_DIR}/cmake/IceTestGroups.cmake]==] IS_NEWER_THAN [==[${listed}]==])
  include([==[${CMAKE_SOURCE_DIR}/cmake/IceTestGroups.cmake]==])
  ice_group_tests(EXECUTABLE [==[$<TARGET_FILE:${name}>]==]
    LAUNCHER [==[${CMAKE_SOURCE_DIR}/tests/launch-test.sh]==] [==[${CMAKE_SOURCE_DIR}/tests/lsan.supp]==]
    COSTS [==[${costs}]==] SERIAL ${ARG_SERIAL} CHAIN ${ARG_CHAIN} OUTPUT [==[${listed}]==]
    WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==] TIMEOUT 900)
endif()
if(EXISTS [==[$<TARGET_FILE:${name}>]==])
  include([==[${listed}]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
