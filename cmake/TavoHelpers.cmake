# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of the build's generator scripts, which run with cmake -P and include
# this file for them; everything after them configures the build.

# tavo_char_literals(PATH BYTES_VAR SIZE_VAR): the bytes of the file as C
# character literals, each followed by a comma ('\x41',), and their number.
function(tavo_char_literals path bytes_var size_var)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(${bytes_var} "${bytes}" PARENT_SCOPE)
  set(${size_var} ${size} PARENT_SCOPE)
endfunction()

# tavo_write_if_changed(PATH CONTENT): a generated source is rewritten only when
# its content changes; rewriting an unchanged one would rebuild its library
# every time.
function(tavo_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# Shared compiler settings for every target of the program.
add_library(tavo_settings INTERFACE)
target_compile_features(tavo_settings INTERFACE cxx_std_20)
target_compile_options(tavo_settings INTERFACE -Wall -Wextra)
if(TAVO_WERROR)
  target_compile_options(tavo_settings INTERFACE -Werror)
endif()
# GCC 12 reports overlapping copies inside std::string that cannot happen when it
# inlines deeply (optimised builds); the warning is off for that compiler only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tavo_settings INTERFACE -Wno-restrict)
endif()
target_include_directories(tavo_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(TAVO_SANITIZE)
  target_compile_options(tavo_settings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tavo_settings INTERFACE -fsanitize=address,undefined)
  # Code that would hide memory errors from the sanitizer (the small-object
  # pool) asks for this.
  target_compile_definitions(tavo_settings INTERFACE TAVO_SANITIZE=1)
endif()
if(TAVO_FUZZ)
  # Coverage for libFuzzer in every library, not only in the fuzz programs, so
  # that the fuzzer sees the paths it takes inside the readers.
  target_compile_options(tavo_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Adds every direct subfolder of DIR (sorted by name) that has a CMakeLists.txt.
function(tavo_add_subdirectories dir)
  file(GLOB children RELATIVE ${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/${dir}/${child} ${PROJECT_BINARY_DIR}/${dir}/${child})
    endif()
  endforeach()
endfunction()

# The layers of the program, from the bottom. A target links only targets of
# its own layer or below: the foundation (no Qt), the model (no Qt), the
# formats and exports with the start-up registrations, the windows (Qt
# Widgets), the programs. The layer check (tools/check-layers, the CTest test
# layer_check) fails on a link upwards.
set(TAVO_LAYERS foundation model formats ui programs)

# tavo_set_layer(TARGET LAYER): tags a target with its layer.
function(tavo_set_layer target layer)
  if(NOT layer IN_LIST TAVO_LAYERS)
    message(FATAL_ERROR "${target}: unknown layer '${layer}'; one of: ${TAVO_LAYERS}")
  endif()
  set_target_properties(${target} PROPERTIES TAVO_LAYER ${layer})
endfunction()

# tavo_add_library(NAME SOURCES ... [DEPS ...] [PUBLIC_DEPS ...] [LAYER LAYER])
# A static library of the program; dependencies are private unless named
# public. Without LAYER it is of the foundation, the lowest layer, so a library
# that links anything above it fails the layer check until it says its layer.
function(tavo_add_library name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC tavo_settings ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  if(NOT ARG_LAYER)
    set(ARG_LAYER foundation)
  endif()
  tavo_set_layer(${name} ${ARG_LAYER})
endfunction()

# tavo_add_ui_library(NAME SOURCES ... [DEPS ...] [PUBLIC_DEPS ...] [LAYER LAYER])
# A static library of windows (Qt Widgets), of the layer ui unless LAYER says
# otherwise (the library of a program). Its own classes go through moc; no
# byte string turns into a QString (or back) without one of the checked
# conversions of the user-interface foundation. Name in PUBLIC_DEPS only what
# its headers include; whoever includes more links it itself.
function(tavo_add_ui_library name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(NOT ARG_LAYER)
    set(ARG_LAYER ui)
  endif()
  tavo_set_layer(${name} ${ARG_LAYER})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${name} PUBLIC QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
  target_link_libraries(${name} PUBLIC tavo_settings Qt6::Widgets ${ARG_PUBLIC_DEPS}
    PRIVATE ${ARG_DEPS})
endfunction()

# tavo_add_test(NAME SOURCES ... [DEPS ...] [GUI] [WINDOWS])
# One GoogleTest program registered with CTest. GUI tests run on the offscreen
# platform; WINDOWS tests (windows and dialogs) also do, with a main that makes
# the QApplication before any test runs and registers the model classes.
function(tavo_add_test name)
  cmake_parse_arguments(ARG "GUI;WINDOWS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WINDOWS)
    set(ARG_GUI ON)
    set(test_main tavo_guitestmain)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE tavo_settings tavo_testsupport ${ARG_DEPS}
    GTest::gtest ${test_main} GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TAVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TAVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(ARG_GUI)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# tavo_add_benchmark(NAME SOURCES ... [DEPS ...])
# A Google Benchmark program; it is built but not run by the tests.
function(tavo_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tavo_settings tavo_benchratio ${ARG_DEPS}
    benchmark::benchmark)
endfunction()

# tavo_add_fuzz(NAME SOURCES ... [DEPS ...])
# The sources define LLVMFuzzerTestOneInput. With TAVO_FUZZ and clang a libFuzzer
# program NAME is built (target fuzz_NAME); always a replay program NAME_replay is
# built that feeds every file of fuzz/corpus/NAME to the target, and CTest runs it.
function(tavo_add_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/FuzzReplayMain.cpp)
  target_link_libraries(${name}_replay PRIVATE tavo_settings ${ARG_DEPS})
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(${name}_replay PROPERTIES TIMEOUT 600)
  if(TAVO_FUZZ)
    # The target is fuzz_NAME so that a fuzz target may share its name with the
    # library it exercises (zip, paper); the program itself is still called NAME.
    add_executable(fuzz_${name} ${ARG_SOURCES})
    set_target_properties(fuzz_${name} PROPERTIES OUTPUT_NAME ${name})
    target_link_libraries(fuzz_${name} PRIVATE tavo_settings ${ARG_DEPS})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# tavo_add_include_check(): writes what the include and layer checks
# (tools/check-includes, tools/check-layers) need to know about every target of
# the build (its folder, layer, sources, include folders and the libraries it
# links) to module-map.txt in the build folder, and registers both checks with
# CTest. Called once, after every folder was added.
function(tavo_add_include_check)
  set(map "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    string(APPEND map "folder\t${folder}\n")
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      string(APPEND map "target\t${target}\t${type}\t${folder}\n")
      foreach(property TAVO_LAYER SOURCES INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES
                       LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(values ${target} ${property})
        if(values)
          foreach(value ${values})
            string(APPEND map "${property}\t${target}\t${value}\n")
          endforeach()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(file ${PROJECT_BINARY_DIR}/module-map.txt)
  tavo_write_if_changed(${file} "${map}")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME include_check
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check-includes ${file})
  add_test(NAME layer_check
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check-layers ${file})
endfunction()
