# Run by CTest before it runs the tests (through a test include file written
# by project_test): lists the suites of one GoogleTest executable and adds one
# CTest case per suite, "<executable>.<suite>", which runs the suite's tests
# in one process.
#
# Every test process loads WebKit's 260 libraries and starts the platform,
# about 0.17 s of processor time before its first test; over 2,600 tests that
# was half the test run's processor time on a two-core machine. A suite shares
# its fixture's code and its one start. Its tests still run one by one in it,
# each with its own fixture, and a failing one is named in the output.
#
# Input variables: EXECUTABLE, WORKING_DIR, CTEST_FILE, PROPERTIES (a list of
# property-value pairs for every case), TEST_TIMEOUT (seconds for one test).

execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${listed}):\n${listing}\n${listing_errors}")
endif()

# The listing: a suite's line ("Suite." or "Prefix/Suite/0.  # TypeParam = ...")
# and its tests' lines below it, indented ("  Name" or "  Name/0  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    # Disabled tests run only when another test starts them by name.
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      if(count_${suite} EQUAL 0)
        list(APPEND suites "${suite}")
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endif()
endforeach()

get_filename_component(exe_name "${EXECUTABLE}" NAME)
set(content "")
foreach(suite IN LISTS suites)
  set(name "${exe_name}.${suite}")
  # A suite gets one test's time and a fifth of it for each further test.
  math(EXPR timeout "${TEST_TIMEOUT} + (${count_${suite}} - 1) * ${TEST_TIMEOUT} / 5")
  string(APPEND content
    "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] TIMEOUT ${timeout}")
  set(pairs ${PROPERTIES})
  while(pairs)
    list(POP_FRONT pairs property value)
    string(APPEND content " ${property} [==[${value}]==]")
  endwhile()
  string(APPEND content ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
