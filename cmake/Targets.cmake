# Heavy headers that most translation units need come precompiled, so that
# widely included headers can stay small and builds stay quick on 2 cores.
set(PROJECT_PCH_HEADERS
  <string> <vector> <memory> <functional> <map> <optional> <mutex>
  <nlohmann/json.hpp>)

# With GCC every target reuses one precompiled header: a private copy per
# target is over 100 MB with debug information, and sixty of them (plus their
# copies in the compiler cache) fill a small build machine's disk. GCC checks
# each use and falls back to the plain headers if the flags do not fit
# (-Winvalid-pch says so). Other compilers keep one per target.
# Every unit is compiled with -pthread (most get it from pkg-config anyway),
# since a header built without its _REENTRANT does not fit those built with it.
# PROJECT_PCH=OFF builds without it, so that a compiler cache can share
# objects between checkouts in different folders (the header embeds paths).
option(PROJECT_PCH "Use a precompiled header" ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-pthread)
endif()
if(PROJECT_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_library(project_pch_base OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_base.cpp)
  target_precompile_headers(project_pch_base PRIVATE ${PROJECT_PCH_HEADERS})
endif()

function(project_pch target)
  if(NOT PROJECT_PCH)
    return()
  endif()
  if(TARGET project_pch_base)
    target_precompile_headers(${target} REUSE_FROM project_pch_base)
  else()
    target_precompile_headers(${target} PRIVATE ${PROJECT_PCH_HEADERS})
  endif()
endfunction()

# One library from the sources of the given folders (recursively).
function(project_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  project_pch(${target})
endfunction()

# One GoogleTest executable per test folder; each test is its own CTest case
# so `ctest -j` runs them in parallel.
function(project_test target)
  cmake_parse_arguments(ARG "" "LABEL" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  project_pch(${target})
  # Only one variable here: list-valued properties lose their later items on
  # the way through test discovery. The test main sets the rest itself.
  set(props ENVIRONMENT "FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tests/fonts.conf")
  if(ARG_LABEL)
    list(APPEND props LABELS ${ARG_LABEL})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
