# One short helper per kind of target, so that each CMakeLists.txt states only
# its sources and what the target may use.

set(CORVANE_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports false -Wrestrict errors inside std::string at -O3 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND CORVANE_WARNINGS -Wno-restrict)
endif()

# corvane_publish_headers(TARGET FOLDER): TARGET's users see the headers of src/FOLDER
# (as "FOLDER/x.h") and no other folder of src/: each layer publishes its own folder
# only, so a file that includes a layer its target does not link does not compile.
function(corvane_publish_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# corvane_library(NAME [SHARED|STATIC] SOURCES ... [PUBLIC ...] [PRIVATE ...]): the
# library publishes the folder of src/ it is declared in.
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
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  corvane_publish_headers(${name} ${folder})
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

# corvane_runtime_library(NAME SOURCES ... [PRIVATE ...] [NO_INSTALL]): a MODULE library
# without the "lib" prefix (NAME.so), hidden visibility, installed to <libdir>/corvane.
function(corvane_runtime_library name)
  cmake_parse_arguments(ARG "NO_INSTALL" "" "SOURCES;PRIVATE" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${CORVANE_RUNTIME_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
  if(NOT ARG_NO_INSTALL)
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/corvane)
  endif()
endfunction()

# corvane_plugin(NAME FORMS <form library> DECLARATION <source> [TEST]): a report's
# plug-in NAME.so, which exports GetController alone, and its standalone program NAME +
# "E" (a standalone module file is the program code plus two letters), from the form
# library and the one source that declares the plug-in (CORVANE_DECLARE_PLUGIN). A TEST
# plug-in stays in its build folder: not installed, no standalone program.
function(corvane_plugin name)
  cmake_parse_arguments(ARG "TEST" "DECLARATION" "FORMS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  set(map ${PROJECT_SOURCE_DIR}/src/plugin/exports.map)
  get_filename_component(declaration ${ARG_DECLARATION} ABSOLUTE)
  set(install)
  if(ARG_TEST)
    set(install NO_INSTALL)
  endif()
  corvane_runtime_library(${name} SOURCES ${declaration} ${install}
    PRIVATE ${ARG_FORMS} corvane_module_host corvane_sdk corvane_toolkit)
  # Static layers and compiled-in resources stay inside: only GetController is global.
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--version-script=${map})
  if(NOT CORVANE_SANITIZE)
    # Sanitizer runtimes come from the host program, so only a plain build can insist.
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${map})
  if(ARG_TEST)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    return()
  endif()

  add_executable(${name}E ${PROJECT_SOURCE_DIR}/src/plugin/standalone_main.cpp ${declaration})
  target_compile_options(${name}E PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name}E PRIVATE ${ARG_FORMS} corvane_module_host Qt6::Widgets)
  set_target_properties(${name}E PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVANE_RUNTIME_DIR})
  # It creates its manager by class name from the shell's library.
  add_dependencies(${name}E VantorWorkCenter)
endfunction()
