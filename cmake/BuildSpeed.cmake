# SPDX-License-Identifier: GPL-3.0-or-later
# What makes a build from nothing cheaper without changing what is built or checked.

# Precompiled GoogleTest: every test program and test support library compiles with one shared
# compile of GoogleTest and GoogleMock (which bring in most of the standard library the tests use)
# and the three standard headers most tests add. GCC takes a precompiled header only when the flags
# that shape it (the sanitizers, -fPIC, -Wpedantic, the macros its headers test) match the compile
# at hand; CMake passes -Winvalid-pch, so under -Werror a mismatch fails the build rather than
# silently reading the headers again. The test programs that link Qt compile as
# position-independent code (Qt asks for it), so all test code does, and one precompiled header
# serves them all. Only the tests get one: forced into the program's own sources, a header they do
# not include could change which function an unqualified call finds. scripts/test turns it on for
# every tree it builds; it is off by default, as with the headers read from a precompiled header
# GCC 12 inlines some string concatenations differently and, at -O1 and above, warns of a write out
# of bounds that cannot happen (-Warray-bounds inside std::string's append, fixed in GCC 13). The
# few sources where it does compile without it. Other compilers (clang for the fuzzers) build
# without it.
option(SORVANTI_TEST_PRECOMPILED_HEADERS "Compile GoogleTest once for all test programs" OFF)
set(SORVANTI_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <chrono> <filesystem> <thread>)
# Sources that compile without it, as GCC 12 warned there.
set(SORVANTI_TESTS_WITHOUT_PRECOMPILED_HEADERS desktop/DesktopMimeTest.cpp
                                                desktop/DesktopOnePlayerTest.cpp
                                                mm/mci/DriveRealSoundTest.cpp
                                                ui/IntegerEditTest.cpp)

# Options for the tests' own code (not for the program's code they test), for instance "-O1;-g1":
# their checks report file and line either way, and the test bodies, long runs of assertion
# macros, cost the optimiser and the debug information most of a test build's time.
set(SORVANTI_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options for the tests' own sources")

# The targets defined in DIR and the folders below it.
function(sorvanti_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    sorvanti_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# sorvanti_test_build_options(): at the end of tests/CMakeLists.txt, for every test program and
# test support library defined there.
function(sorvanti_test_build_options)
  sorvanti_targets_below(${CMAKE_CURRENT_SOURCE_DIR} targets)
  set(use_pch FALSE)
  if(SORVANTI_TEST_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(use_pch TRUE)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/sorvanti_test_headers.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled test headers' own compile.\n")
    add_library(sorvanti_test_headers OBJECT ${source})
    target_link_libraries(sorvanti_test_headers PRIVATE GTest::gtest GTest::gmock sorvanti_warnings)
    target_compile_options(sorvanti_test_headers PRIVATE -fPIC ${SORVANTI_TEST_COMPILE_OPTIONS})
    target_precompile_headers(sorvanti_test_headers PRIVATE ${SORVANTI_TEST_HEADERS})
    foreach(source IN LISTS SORVANTI_TESTS_WITHOUT_PRECOMPILED_HEADERS)
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${source} PROPERTIES
                                  SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      continue()
    endif()
    if(SORVANTI_TEST_COMPILE_OPTIONS)
      target_compile_options(${target} PRIVATE ${SORVANTI_TEST_COMPILE_OPTIONS})
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(use_pch AND NOT own AND NOT reused)
      target_compile_options(${target} PRIVATE -fPIC)
      target_precompile_headers(${target} REUSE_FROM sorvanti_test_headers)
    endif()
  endforeach()
endfunction()

# The linker: mold, else lld, where the compiler takes it; the platform's default otherwise.
# SORVANTI_LINKER names another (bfd, gold, lld, mold) or "default".
set(SORVANTI_LINKER "" CACHE STRING "Linker passed as -fuse-ld= (empty: mold, else lld, if present)")
if(NOT SORVANTI_LINKER)
  include(CheckLinkerFlag)
  foreach(candidate mold lld)
    check_linker_flag(CXX -fuse-ld=${candidate} SORVANTI_LINKER_${candidate}_WORKS)
    if(SORVANTI_LINKER_${candidate}_WORKS)
      set(SORVANTI_LINKER ${candidate})
      break()
    endif()
  endforeach()
endif()
if(SORVANTI_LINKER AND NOT SORVANTI_LINKER STREQUAL "default")
  add_link_options(-fuse-ld=${SORVANTI_LINKER})
endif()
