# One short helper per kind of target, so that each CMakeLists.txt states only
# its sources and what the target may use.

set(CORVANE_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports false -Wrestrict errors inside std::string at -O3 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND CORVANE_WARNINGS -Wno-restrict)
endif()

# corvane_library(NAME [SHARED|STATIC] SOURCES ... [PUBLIC ...] [PRIVATE ...])
function(corvane_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  if(ARG_PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC})
  endif()
  if(ARG_PRIVATE)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
  endif()
endfunction()

# corvane_test(NAME SOURCES ... LIBS ...): one GoogleTest binary, registered
# with ctest test by test.
function(corvane_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE corvane_test_support ${ARG_LIBS} GTest::gtest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPERTIES})
endfunction()

# Libraries loaded by name at run time (the plug-in, its outside libraries, server
# modules) all land in one folder, so each finds the others next to itself.
set(CORVANE_RUNTIME_DIR ${PROJECT_BINARY_DIR}/lib)

# corvane_runtime_library(NAME SOURCES ... [PRIVATE ...]): a MODULE library without the
# "lib" prefix (NAME.so), hidden visibility, installed to <libdir>/corvane.
function(corvane_runtime_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PRIVATE" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${CORVANE_RUNTIME_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/corvane)
endfunction()
