# Helpers shared by every area.

# zorva_build_options(<target> [TEST])
#   What every engine, tool and test target shares for build speed: jumbo (unity) builds in batches of
#   ZORVA_UNITY_BATCH_SIZE sources when ZORVA_UNITY is on (the sanitizer builds turn it off, so a source that
#   compiles only inside a batch fails there), and for test programs a lighter optimisation level and the
#   precompiled GoogleTest headers.
#   A source that cannot share a batch is marked with zorva_unity_exclude().
function(zorva_build_options target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(ZORVA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZORVA_UNITY_BATCH_SIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A test fixture in a file's anonymous namespace is fine on its own; in a batch the compiler no longer
      # sees that file as the main file and warns about every test class derived from it.
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  endif()
  if(ARG_TEST AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    # The test programs' own sources (GoogleTest's macros expand to much code) at -O1 with line tables: about
    # half the compile time of -O2 -g, with backtraces and failure lines intact. The engine they test keeps
    # -O2 -g.
    target_compile_options(${target} PRIVATE -O1 -g1)
  endif()
  if(ARG_TEST AND TARGET ZorvaTestPrecompiledHeaders AND NOT target STREQUAL "ZorvaTestPrecompiledHeaders")
    target_precompile_headers(${target} REUSE_FROM ZorvaTestPrecompiledHeaders)
  endif()
endfunction()

# zorva_unity_exclude(<target> <sources>...): these sources of the target compile on their own, outside the
# jumbo batches (for example a file whose file-local names clash with another's).
function(zorva_unity_exclude target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

#
# zorva_area(<target> [DEPS <targets>...] [PUBLIC_LIBS <libs>...])
#   One static library built from every .cpp/.c below the calling folder (sources are globbed, so adding a
#   file needs no edit here). The repository root is the include root: code includes "Runtime/Core/...".
function(zorva_area target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  zorva_build_options(${target})
endfunction()

# zorva_test(<name> [ISOLATED] LIBS <targets>...)
#   One test program from every .cpp in the calling folder (not recursive), registered with CTest after it
#   links: one CTest test per GoogleTest suite, named <program>.<suite>, whose cases share one process. An
#   ISOLATED program gets one CTest test (and one process) per case, <program>.<suite>.<case>, for tests that
#   may start a process-wide service only once. `ctest -R <program or suite>` picks either kind.
function(zorva_test name)
  cmake_parse_arguments(ARG "ISOLATED" "" "LIBS" ${ARGN})
  if(NOT ZORVA_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  zorva_build_options(${name} TEST)

  set(mode suite)
  if(ARG_ISOLATED)
    set(mode case)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${CMAKE_COMMAND} -D PROGRAM=${name} -D EXECUTABLE=$<TARGET_FILE:${name}> -D OUTPUT=${list_file}
            -D MODE=${mode} -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
            -D ENVIRONMENT=ZORVA_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/ZorvaTestList.cmake
    VERBATIM)
  # CTest reads this at start: the list written after the link, or one failing entry while it is missing.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${include_file}"
       "if(EXISTS [==[${list_file}]==])\n"
       "  include([==[${list_file}]==])\n"
       "else()\n"
       "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# zorva_benchmark(<name> LIBS <targets>...): one benchmark program from the calling folder's .cpp files.
function(zorva_benchmark name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zorva_fuzzer(<name> SOURCES <files> LIBS <targets>): a libFuzzer target, built only with ZORVA_FUZZ=ON.
function(zorva_fuzzer name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(NOT ZORVA_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY ZORVA_FUZZERS ${name})
endfunction()

# zorva_add_subdirectories(): add every direct sub-folder that has a CMakeLists.txt, so a new area or test
# folder joins the build by existing.
function(zorva_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
