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
    if(ZORVA_INCLUDE_GUARD)
      # The same batches as the jumbo build (so no new pairs of file-local names meet), each with its sources
      # in reverse order: a source then comes after the ones it came before, and what it took from them is
      # missing.
      get_target_property(zorva_sources ${target} SOURCES)
      set(zorva_index 0)
      set(zorva_batched "")
      foreach(zorva_source IN LISTS zorva_sources)
        get_source_file_property(zorva_skip ${zorva_source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        if(NOT zorva_source MATCHES "\\.(cpp|cxx|cc)$" OR zorva_skip)
          continue()
        endif()
        math(EXPR zorva_group "${zorva_index} / ${ZORVA_UNITY_BATCH_SIZE}")
        set_source_files_properties(${zorva_source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "b${zorva_group}")
        math(EXPR zorva_index "${zorva_index} + 1")
      endforeach()
      list(REVERSE zorva_sources)
      set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP SOURCES "${zorva_sources}")
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A test fixture in a file's anonymous namespace is fine on its own; in a batch the compiler no longer
      # sees that file as the main file and warns about every test class derived from it.
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  endif()
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    # The optimised build of ./run and ./test compiles the engine, the game, the tools and the test programs at
    # -O1 with line tables: backtraces, failure lines and profiles keep their functions and lines, and a batch
    # compiles in about 60% of the time of -O2 -g (GoogleTest's macros in the tests expand to much code), with
    # less debug information for the links to copy into every test program. The numbers are the same at either
    # level (no contraction, no fast-math); the benchmarks' Release build keeps the full optimisation.
    target_compile_options(${target} PRIVATE -O1 -g1)
  endif()
  if(ARG_TEST)
    # SDL2's flags define _REENTRANT, and a precompiled header is used only where it is defined alike: every
    # test program defines it (glibc gives it no meaning any more).
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    # Where the tests of this build keep the content they share (Tests/Support/SharedTestContent.h).
    target_compile_definitions(${target} PRIVATE ZORVA_TEST_CONTENT_CACHE="${CMAKE_BINARY_DIR}/TestContent")
    if(TARGET ZorvaTestPrecompiledHeaders AND NOT target STREQUAL "ZorvaTestPrecompiledHeaders")
      target_precompile_headers(${target} REUSE_FROM ZorvaTestPrecompiledHeaders)
    endif()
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

# zorva_test_programs(<test> <programs>...): the test program runs these programs, so they are built before it.
#   Not in the include guard's configuration, whose checked batches need no program (the dependency would make
#   it check every source of the programs' own targets, which the build already compiles one by one).
function(zorva_test_programs name)
  if(NOT ZORVA_INCLUDE_GUARD)
    add_dependencies(${name} ${ARGN})
  endif()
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

# zorva_check_target_chain(<targets>...)
#   States the chain of the Zorva* targets, lowest first: a target may link only targets listed before it.
#   Walks LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES of every Zorva* target of the build and fails the
#   configure when a Zorva* target is missing from the chain, when it links a target ranked at or above
#   itself, or when the links form a cycle. Names of targets this configuration does not build (tests off)
#   are skipped. Call it once, after every area has been added.
function(zorva_check_target_chain)
  set(rank 0)
  foreach(name IN LISTS ARGN)
    if(DEFINED zorva_rank_${name})
      message(FATAL_ERROR "Target chain: ${name} is listed twice")
    endif()
    set(zorva_rank_${name} ${rank})
    math(EXPR rank "${rank} + 1")
  endforeach()

  # Every Zorva* target defined below the project's root folder.
  set(targets "")
  set(folders "${PROJECT_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(folder_targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    list(FILTER folder_targets INCLUDE REGEX "^Zorva")
    list(APPEND targets ${folder_targets})
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()

  set(errors "")
  foreach(target IN LISTS targets)
    if(NOT DEFINED zorva_rank_${target})
      string(APPEND errors "\n  ${target} is not in the chain (add it to zorva_check_target_chain)")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    set(zorva_links_${target} "")
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^Zorva" AND TARGET ${link})
        list(APPEND zorva_links_${target} ${link})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES zorva_links_${target})
  endforeach()

  foreach(target IN LISTS targets)
    if(NOT DEFINED zorva_rank_${target})
      continue()
    endif()
    foreach(link IN LISTS zorva_links_${target})
      if(NOT DEFINED zorva_rank_${link})
        continue()
      endif()
      if(NOT zorva_rank_${link} LESS zorva_rank_${target})
        # Does the link lead back to the target? Then the two are (part of) a cycle.
        set(seen "")
        set(pending ${link})
        set(cycle FALSE)
        while(pending)
          list(POP_FRONT pending next)
          if(next STREQUAL target)
            set(cycle TRUE)
            break()
          endif()
          if(next IN_LIST seen)
            continue()
          endif()
          list(APPEND seen ${next})
          list(APPEND pending ${zorva_links_${next}})
        endwhile()
        if(cycle)
          string(APPEND errors "\n  ${target} links ${link}, which links back to it: a cycle")
        else()
          string(APPEND errors "\n  ${target} links ${link}, which is ranked at or above it")
        endif()
      endif()
    endforeach()
  endforeach()
  if(errors)
    list(JOIN ARGN " " chain)
    message(FATAL_ERROR "Target chain (lowest first: ${chain}):${errors}")
  endif()
endfunction()
