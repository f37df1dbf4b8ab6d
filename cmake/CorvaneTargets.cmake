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

# The plug-in comes in two editions, 9.0 and 7.0, from one source tree. A layer of the
# module is two static libraries: NAME (edition 9.0) and NAME_ed7 (edition 7.0).
set(CORVANE_EDITIONS 9)
if(CORVANE_EDITION_7)
  list(APPEND CORVANE_EDITIONS 7)
endif()

# corvane_edition_target(OUT NAME EDITION): the target that is NAME in EDITION. Module
# layers and report forms (corvane_module_*, corvane_form_*) have one per edition; every
# other target serves both.
function(corvane_edition_target out name edition)
  if(edition STREQUAL "7" AND name MATCHES "^corvane_(module|form)_")
    set(${out} ${name}_ed7 PARENT_SCOPE)
  else()
    set(${out} ${name} PARENT_SCOPE)
  endif()
endfunction()

function(corvane_edition_targets out edition)
  set(result)
  foreach(item ${ARGN})
    corvane_edition_target(mapped ${item} ${edition})
    list(APPEND result ${mapped})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# corvane_module_library(NAME SOURCES ... [EDITION_SOURCES ...] [PUBLIC ...] [PRIVATE ...]
# [FORMS ...]): a layer of the module in both editions. SOURCES compile once, into objects
# both editions share, and must not read the edition; EDITION_SOURCES compile once per
# edition with CORVANE_EDITION set (read it through module/edition.h). Each edition links
# the same edition of the layers it uses. FORMS are form resources under "/forms"; they
# are the same in both editions, since two editions in one process share Qt's resources.
function(corvane_module_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;EDITION_SOURCES;PUBLIC;PRIVATE;FORMS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(shared)
  if(ARG_SOURCES)
    set(shared ${name}_shared)
    add_library(${shared} OBJECT ${ARG_SOURCES})
    target_compile_options(${shared} PRIVATE ${CORVANE_WARNINGS})
    target_link_libraries(${shared} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    corvane_publish_headers(${shared} ${folder})
  endif()
  foreach(edition ${CORVANE_EDITIONS})
    corvane_edition_target(target ${name} ${edition})
    corvane_edition_targets(public ${edition} ${ARG_PUBLIC})
    corvane_edition_targets(private ${edition} ${ARG_PRIVATE})
    set(objects)
    if(shared)
      set(objects $<TARGET_OBJECTS:${shared}>)
    endif()
    add_library(${target} STATIC ${ARG_EDITION_SOURCES} ${objects})
    target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
    target_compile_definitions(${target} PRIVATE CORVANE_EDITION=${edition})
    target_link_libraries(${target} PUBLIC ${public} PRIVATE ${private})
    corvane_publish_headers(${target} ${folder})
    if(ARG_FORMS)
      qt_add_resources(${target} ${target}_forms PREFIX "/forms" FILES ${ARG_FORMS})
    endif()
  endforeach()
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

# What an installation runs (programs, plug-ins, the libraries loaded by name, language
# files), without tests, fuzzers or benchmarks: `./corvane run` builds only this.
add_custom_target(corvane_runtime)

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
    add_dependencies(corvane_runtime ${name})
  endif()
endfunction()

# corvane_plugin(NAME FORMS <form library> DECLARATION <source> [TEST]): a report's
# plug-in NAME.so, which exports GetController alone, and its standalone program NAME +
# "E" (a standalone module file is the program code plus two letters), from the form
# library and the one source that declares the plug-in (CORVANE_DECLARE_PLUGIN). A form
# library of the module (corvane_form_*) gives both editions: edition 9.0 as target NAME
# in the runtime folder, edition 7.0 as target NAME_ed7 with the same file name in its
# folder "7.0" below it. A TEST plug-in stays in its build folder: not installed, no
# standalone program.
function(corvane_plugin name)
  cmake_parse_arguments(ARG "TEST" "DECLARATION" "FORMS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  set(map ${PROJECT_SOURCE_DIR}/src/plugin/exports.map)
  get_filename_component(declaration ${ARG_DECLARATION} ABSOLUTE)
  set(editions 9)
  if(ARG_FORMS MATCHES "^corvane_form_")
    set(editions ${CORVANE_EDITIONS})
  endif()
  foreach(edition ${editions})
    set(target ${name})
    set(standalone ${name}E)
    set(folder ${CORVANE_RUNTIME_DIR})
    set(install_folder ${CMAKE_INSTALL_LIBDIR}/corvane)
    if(edition STREQUAL "7")
      set(target ${name}_ed7)
      set(standalone ${name}E_ed7)
      set(folder ${CORVANE_RUNTIME_DIR}/7.0)
      set(install_folder ${CMAKE_INSTALL_LIBDIR}/corvane/7.0)
    endif()
    corvane_edition_targets(forms ${edition} ${ARG_FORMS})
    corvane_edition_target(host corvane_module_host ${edition})
    corvane_runtime_library(${target} SOURCES ${declaration} NO_INSTALL
      PRIVATE ${forms} ${host} corvane_sdk corvane_toolkit)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} LIBRARY_OUTPUT_DIRECTORY ${folder})
    # Static layers and compiled-in resources stay inside: only GetController is global.
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--version-script=${map})
    if(NOT CORVANE_SANITIZE)
      # Sanitizer runtimes come from the host program, so only a plain build can insist.
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
    if(ARG_TEST)
      set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      continue()
    endif()
    install(TARGETS ${target} LIBRARY DESTINATION ${install_folder})

    add_executable(${standalone} ${PROJECT_SOURCE_DIR}/src/plugin/standalone_main.cpp ${declaration})
    target_compile_options(${standalone} PRIVATE ${CORVANE_WARNINGS})
    target_link_libraries(${standalone} PRIVATE ${forms} ${host} corvane_platform Qt6::Widgets)
    set_target_properties(${standalone} PROPERTIES OUTPUT_NAME ${name}E RUNTIME_OUTPUT_DIRECTORY ${folder})
    # It creates its manager by class name from the shell's library.
    add_dependencies(${standalone} VantorWorkCenter)
    install(TARGETS ${standalone} RUNTIME DESTINATION ${install_folder})
    add_dependencies(corvane_runtime ${target} ${standalone})
  endforeach()
endfunction()
