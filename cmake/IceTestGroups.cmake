# Registers a GoogleTest binary's tests with CTest, run at test time (the binary lists its own tests).
#
# Starting a test binary of the sanitizer build costs one to two seconds of CPU before the first test runs
# (the loader relocating a large binary, the sanitizers' start-up, the leak check at exit), more than most
# tests take. So the quick tests of one suite share one process: one CTest test, named "Suite.*". A road runs
# the whole program, which starts once in a process, so every test of a suite with "Road" in its name runs
# alone. So does a test that took at least ICE_ALONE_SECONDS in the last full run (the times in
# tests/test-costs.txt, which `make test-costs` refreshes), so the long tests spread over the cores and their
# times stay readable. A test that matches a serial pattern runs alone with no other test beside it.
#
# Most suites take less time than the start of their process. Up to ICE_BATCH_SUITES of them that are not
# known to take ICE_QUICK_SECONDS or more run together in one process, in the order the binary lists them:
# one CTest test named "<binary>.quick<N>". Every binary passes whole in one process in shuffled orders
# (tests/shuffle-tests.sh), so no suite depends on running alone. The batch carries its suites' names as
# labels: `ctest -L '^Suite$'` runs the batch that holds a suite.
#
# The chained tests are the play-throughs: the stage roads one after the other, each starting from the save the
# one before left in its chain's folder (ICE_PLAY_CHAIN in its environment). Each link is a CTest fixture the
# next one of its chain requires, so a link runs only after the one before it passed, and asking for one link
# runs the links before it too. The same test run without ICE_PLAY_CHAIN (the binary by hand) starts from the
# data set's own save of its stage. A CHAIN pattern is "chain:pattern"; a test joins the chain of the first
# pattern it matches.
#
# Called from the include file ice_test writes, with:
#   EXECUTABLE  the test binary          LAUNCHER   the launcher and its first argument (a list)
#   COSTS       the cost file            SERIAL     GoogleTest patterns (Suite.Prefix*) of serial tests
#   CHAIN       "chain:pattern" for each chained test, a chain's links in their order
#   OUTPUT      the CTest script to write
#   WORKDIR     the tests' working folder    TIMEOUT    each CTest test's hang guard, in seconds

cmake_policy(VERSION 3.25)

set(ICE_ALONE_SECONDS 15)
set(ICE_QUICK_SECONDS 5)
set(ICE_BATCH_SUITES 6)

function(ice_pattern_regex pattern out)
  string(REGEX REPLACE "([][+.()^$|\\\\])" "\\\\\\1" regex "${pattern}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

function(ice_group_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;COSTS;OUTPUT;WORKDIR;TIMEOUT" "LAUNCHER;SERIAL;CHAIN" ${ARGN})

  execute_process(COMMAND ${ARG_LAUNCHER} "${ARG_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKDIR}" TIMEOUT 60
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
  endif()

  # The long tests of the last full run: a line of the cost file is "name runs seconds".
  set(long_tests)
  if(EXISTS "${ARG_COSTS}")
    file(STRINGS "${ARG_COSTS}" cost_lines)
    foreach(line IN LISTS cost_lines)
      if(line MATCHES "^(.+) [0-9]+ ([0-9]+)(\\.[0-9]*)?$")
        string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" cost_key)
        set("cost_${cost_key}" "${CMAKE_MATCH_2}")
        if(CMAKE_MATCH_2 GREATER_EQUAL ICE_ALONE_SECONDS)
          list(APPEND long_tests "${CMAKE_MATCH_1}")
        endif()
      endif()
    endforeach()
  endif()

  set(serial_regexes)
  foreach(pattern IN LISTS ARG_SERIAL)
    ice_pattern_regex("${pattern}" regex)
    list(APPEND serial_regexes "${regex}")
  endforeach()

  # The listing: "Suite." lines, each followed by its tests indented, parameters after a "#".
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*\\.)( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(tests_${suite})
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
        list(APPEND tests_${suite} "${suite}${test}")
      endif()
    endif()
  endforeach()

  # Per pattern: its regex, its chain's name and its place in that chain.
  set(chain_regexes)
  set(chain_names)
  set(chain_links)
  foreach(entry IN LISTS ARG_CHAIN)
    if(NOT entry MATCHES "^([A-Za-z0-9_]+):(.+)$")
      message(FATAL_ERROR "A chained test is \"chain:pattern\", not \"${entry}\"")
    endif()
    set(chain_name "${CMAKE_MATCH_1}")
    ice_pattern_regex("${CMAKE_MATCH_2}" regex)
    if(NOT DEFINED links_${chain_name})
      set(links_${chain_name} 0)
    endif()
    list(APPEND chain_regexes "${regex}")
    list(APPEND chain_names "${chain_name}")
    list(APPEND chain_links "${links_${chain_name}}")
    math(EXPR links_${chain_name} "${links_${chain_name}} + 1")
  endforeach()

  set(script "")
  set(command ${ARG_LAUNCHER} "${ARG_EXECUTABLE}")
  list(JOIN command "]==] [==[" command)
  macro(add_one name filter properties)
    string(APPEND script "add_test([==[${name}]==] [==[${command}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKDIR}]==] "
      "TIMEOUT ${ARG_TIMEOUT} ${properties})\n")
  endmacro()
  get_filename_component(binary_name "${ARG_EXECUTABLE}" NAME)
  set(batch)
  set(batch_labels)
  set(batch_count 0)
  macro(ice_flush_batch)
    if(batch)
      math(EXPR batch_count "${batch_count} + 1")
      list(JOIN batch ":" batch_filter)
      list(JOIN batch_labels ";" labels)
      add_one("${binary_name}.quick${batch_count}" "${batch_filter}" "LABELS [==[${labels}]==]")
      set(batch)
      set(batch_labels)
    endif()
  endmacro()
  foreach(suite IN LISTS suites)
    set(grouped 0)
    set(apart)
    foreach(test IN LISTS tests_${suite})
      set(serial OFF)
      foreach(regex IN LISTS serial_regexes)
        if(test MATCHES "${regex}")
          set(serial ON)
        endif()
      endforeach()
      set(link -1)
      set(index 0)
      foreach(regex IN LISTS chain_regexes)
        if(link EQUAL -1 AND test MATCHES "${regex}")
          list(GET chain_names ${index} chain_name)
          list(GET chain_links ${index} link)
        endif()
        math(EXPR index "${index} + 1")
      endforeach()
      if(NOT link EQUAL -1)
        set(fixture "play_chain_${chain_name}")
        set(properties "FIXTURES_SETUP ${fixture}_${link}")
        set(environment "ICE_PLAY_CHAIN=${ARG_WORKDIR}/play-chain-${chain_name}")
        if(link GREATER 0)
          math(EXPR before "${link} - 1")
          string(APPEND properties " FIXTURES_REQUIRED ${fixture}_${before}")
        else()
          # The first link starts from its own beginning (a new game, or the data set's save of its stage).
          string(APPEND environment ";ICE_PLAY_CHAIN_FIRST=1")
        endif()
        string(APPEND properties " ENVIRONMENT [==[${environment}]==]")
        add_one("${test}" "${test}" "${properties}")
        list(APPEND apart "${test}")
      elseif(serial)
        add_one("${test}" "${test}" "RUN_SERIAL TRUE")
        list(APPEND apart "${test}")
      elseif(suite MATCHES "Road" OR test IN_LIST long_tests)
        add_one("${test}" "${test}" "")
        list(APPEND apart "${test}")
      else()
        math(EXPR grouped "${grouped} + 1")
      endif()
    endforeach()
    if(grouped GREATER 0)
      set(filter "${suite}*")
      if(apart)
        list(JOIN apart ":" excluded)
        string(APPEND filter "-${excluded}")
      endif()
      string(MAKE_C_IDENTIFIER "${suite}*" cost_key)
      if(apart OR (DEFINED "cost_${cost_key}" AND cost_${cost_key} GREATER_EQUAL ICE_QUICK_SECONDS))
        add_one("${suite}*" "${filter}" "")
      else()
        list(APPEND batch "${filter}")
        string(REGEX REPLACE "\\.$" "" label "${suite}")
        list(APPEND batch_labels "${label}")
        list(LENGTH batch batch_size)
        if(batch_size EQUAL ICE_BATCH_SUITES)
          ice_flush_batch()
        endif()
      endif()
    endif()
  endforeach()
  ice_flush_batch()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()
