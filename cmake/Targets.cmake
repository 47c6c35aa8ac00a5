# Heavy headers that most translation units need come precompiled, so that
# widely included headers can stay small and builds stay quick on 2 cores.
set(PROJECT_PCH_HEADERS
  <string> <vector> <memory> <functional> <map> <optional> <mutex>
  <nlohmann/json.hpp>)

# With GCC targets reuse a few shared precompiled headers: a private copy per
# target is over 100 MB with debug information, and sixty of them (plus their
# copies in the compiler cache) fill a small build machine's disk. A header
# fits only units compiled with its flags, so there is one for the shared
# libraries (position-independent code), one for the test executables (their
# optimisation, and GoogleTest's headers, which every test unit reads) and
# one for everything else. GCC checks each use and falls back to the plain
# headers if the flags do not fit (-Winvalid-pch says so). Other compilers
# keep one per target.
# Every unit is compiled with -pthread (most get it from pkg-config anyway),
# since a header built without its _REENTRANT does not fit those built with it.
# They take about a quarter off a cold build. PROJECT_PCH=OFF builds without
# them, so that a compiler cache can share objects between checkouts in
# different folders (the header embeds paths).
option(PROJECT_PCH "Use precompiled headers" ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-pthread)
endif()
# Test folders change less often than the library and need no speed of their
# own: they are compiled for debugging (-Og, about a quarter cheaper than
# -O1); the code under test is the libraries', built as they are, and the
# fakes keep the libraries' optimisation.
set(PROJECT_TEST_OPTIONS $<$<CONFIG:RelWithDebInfo>:-Og>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # With batches a test's fixture lives in its file's anonymous namespace;
  # included by the batch file, GCC takes it for a header's and warns about
  # each test.
  list(APPEND PROJECT_TEST_OPTIONS -Wno-subobject-linkage)
endif()
if(PROJECT_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_library(project_pch_base OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_base.cpp)
  target_precompile_headers(project_pch_base PRIVATE ${PROJECT_PCH_HEADERS})
  add_library(project_pch_base_pic OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_base.cpp)
  set_target_properties(project_pch_base_pic PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_precompile_headers(project_pch_base_pic PRIVATE ${PROJECT_PCH_HEADERS})
  add_library(project_pch_base_test OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_base.cpp)
  target_link_libraries(project_pch_base_test PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(project_pch_base_test PRIVATE ${PROJECT_TEST_OPTIONS})
  target_precompile_headers(project_pch_base_test PRIVATE ${PROJECT_PCH_HEADERS}
                            <gtest/gtest.h> <gmock/gmock.h>)
endif()

# The shared precompiled header that fits the target's flags.
function(project_pch target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT PROJECT_PCH)
    return()
  endif()
  if(NOT TARGET project_pch_base)
    target_precompile_headers(${target} PRIVATE ${PROJECT_PCH_HEADERS})
  elseif(ARG_TEST)
    target_precompile_headers(${target} REUSE_FROM project_pch_base_test)
  else()
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY" OR pic)
      target_precompile_headers(${target} REUSE_FROM project_pch_base_pic)
    else()
      target_precompile_headers(${target} REUSE_FROM project_pch_base)
    endif()
  endif()
endfunction()

# Sources are compiled in batches: the .cpp files of one folder, up to
# PROJECT_UNITY_BATCH of them, become one unit that includes them, so the
# headers they share are read once per batch instead of once per file. The
# batch files live in the build folder and include their sources by paths
# relative to the repository root (found through an include directory), so a
# clone in another folder produces the same units and hits the same compiler
# cache. A new file joins its folder's batches by itself; a folder is cut into
# batches in name order, so adding a file changes only its own folder's units.
# Code must be batch-safe: helpers in anonymous namespaces have names unique in
# the tree, no file-level `using namespace`, no macro left defined at its end.
option(PROJECT_UNITY "Compile the sources of a folder in batches" ON)
set(PROJECT_UNITY_BATCH 10 CACHE STRING "Sources per batch")
# Test folders change less often than the library, so their batches are
# larger.
set(PROJECT_TEST_UNITY_BATCH 40 CACHE STRING "Test sources per batch")

# The platform and system libraries are shared, so that the test executables,
# the benchmarks and the application link them instead of each carrying a
# copy; an edit in src/ relinks one library and nothing that uses it.
option(PROJECT_SHARED_LIBS "Build the platform and system libraries as shared libraries" ON)
if(PROJECT_SHARED_LIBS)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
endif()

function(project_sources target)
  cmake_parse_arguments(ARG "" "BATCH" "" ${ARGN})
  set(sources ${ARG_UNPARSED_ARGUMENTS})
  set(batch_size ${PROJECT_UNITY_BATCH})
  if(ARG_BATCH)
    set(batch_size ${ARG_BATCH})
  endif()
  if(NOT PROJECT_UNITY)
    target_sources(${target} PRIVATE ${sources})
    return()
  endif()
  list(SORT sources)
  set(dirs)
  foreach(source ${sources})
    get_filename_component(dir ${source} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(batched)
  foreach(dir ${dirs})
    set(members)
    foreach(source ${sources})
      get_filename_component(source_dir ${source} DIRECTORY)
      if(source_dir STREQUAL dir)
        list(APPEND members ${source})
      endif()
    endforeach()
    list(LENGTH members count)
    if(count LESS 2)
      list(APPEND batched ${members})
      continue()
    endif()
    file(RELATIVE_PATH rel_dir ${CMAKE_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" slug "${rel_dir}")
    set(index 0)
    set(batch 0)
    set(content "")
    foreach(source ${members})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
      string(APPEND content "#include \"${rel}\"\n")
      math(EXPR index "${index} + 1")
      list(LENGTH members remaining)
      math(EXPR position "${batch} * ${batch_size} + ${index}")
      if(index EQUAL batch_size OR position EQUAL remaining)
        set(unit ${CMAKE_BINARY_DIR}/unity/${target}/${slug}_${batch}.cpp)
        # Written only when the list changes, so a reconfigure rebuilds nothing.
        file(CONFIGURE OUTPUT ${unit} CONTENT "// Generated by the build: one unit of ${rel_dir}.\n${content}" @ONLY)
        list(APPEND batched ${unit})
        set(content "")
        set(index 0)
        math(EXPR batch "${batch} + 1")
      endif()
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${batched})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

function(project_glob out)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# One library from the sources of the given folders (recursively).
function(project_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
  project_glob(sources ${ARG_DIRS})
  if(PROJECT_SHARED_LIBS)
    add_library(${target} SHARED)
  else()
    add_library(${target} STATIC)
  endif()
  project_sources(${target} ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  project_pch(${target})
endfunction()

# One GoogleTest executable per test folder; each of its suites is one CTest
# case (cmake/SuiteTests.cmake) so `ctest -j` runs them in parallel.
function(project_test target)
  cmake_parse_arguments(ARG "" "LABEL" "DIRS;LINKS" ${ARGN})
  set(dirs)
  foreach(dir ${ARG_DIRS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  project_glob(sources ${dirs})
  add_executable(${target})
  project_sources(${target} ${sources} BATCH ${PROJECT_TEST_UNITY_BATCH})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  target_compile_options(${target} PRIVATE ${PROJECT_TEST_OPTIONS})
  project_pch(${target} TEST)
  set(props ENVIRONMENT "FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tests/fonts.conf")
  if(ARG_LABEL)
    list(APPEND props LABELS ${ARG_LABEL})
  endif()
  # The suites are listed when CTest starts, once for each build of the
  # executable. PROJECT_TEST_TIMEOUT (seconds for one test, 300 unless set)
  # is read then: the sanitizer run gives its tests more time.
  set(content [=[
set(timeout "$ENV{PROJECT_TEST_TIMEOUT}")
if(NOT timeout MATCHES "^[0-9]+$")
  set(timeout 300)
endif()
set(EXECUTABLE [==[$<TARGET_FILE:@target@>]==])
set(CTEST_FILE "@CMAKE_CURRENT_BINARY_DIR@/@target@_suites_${timeout}.cmake")
if(EXISTS "${EXECUTABLE}")
  if(NOT EXISTS "${CTEST_FILE}" OR NOT "${CTEST_FILE}" IS_NEWER_THAN "${EXECUTABLE}"
     OR NOT "${CTEST_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    set(WORKING_DIR [==[@CMAKE_CURRENT_BINARY_DIR@]==])
    set(PROPERTIES [==[@props@]==])
    set(TEST_TIMEOUT "${timeout}")
    include([==[@PROJECT_SOURCE_DIR@/cmake/SuiteTests.cmake]==])
  endif()
  include("${CTEST_FILE}")
else()
  add_test(@target@_NOT_BUILT @target@_NOT_BUILT)
endif()
]=])
  string(CONFIGURE "${content}" content @ONLY)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
