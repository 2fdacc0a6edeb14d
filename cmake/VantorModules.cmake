# Every engine folder and the game are OBJECT libraries: types register
# themselves from static initialisers in their .cpp files, and object
# libraries keep those objects in every program (a static archive would
# drop the ones nothing references).
set_property(GLOBAL PROPERTY VANTOR_MODULES "")

# Precompiled headers: almost every file includes these, and parsing them
# was a third of a typical file's compile time (gtest and gmock alone are
# more in a test file). One header for the engine and the game, one for
# the tests, which add GoogleTest.
set(VANTOR_PCH_STD
    <algorithm> <array> <cmath> <coroutine> <cstdint> <functional> <map>
    <memory> <optional> <string> <string_view> <unordered_map> <utility>
    <variant> <vector> <glm/glm.hpp>)
set(VANTOR_PCH_CORE
    "${PROJECT_SOURCE_DIR}/engine/core/Register.h"
    "${PROJECT_SOURCE_DIR}/engine/core/World.h"
    "${PROJECT_SOURCE_DIR}/engine/core/GameObject.h"
    "${PROJECT_SOURCE_DIR}/engine/core/Behaviour.h"
    "${PROJECT_SOURCE_DIR}/engine/core/Log.h"
    "${PROJECT_SOURCE_DIR}/engine/core/Math.h"
    "${PROJECT_SOURCE_DIR}/engine/core/Coroutine.h")
set_property(GLOBAL PROPERTY VANTOR_TEST_PCH_OWNER "")

# The engine and game objects' own options, VANTOR_MODULE_OPTIONS (-O3 in
# the default preset), after the build type's; the window front end and the
# programs' own files keep the build type's. With VANTOR_LTO the objects
# also carry GCC's intermediate code beside their machine code
# (-ffat-lto-objects): the test programs link the machine code as before,
# and only the programs that vantor_link_optimised names are optimised
# across the objects at link time.
function(vantor_module_opts out)
  separate_arguments(opts UNIX_COMMAND "${VANTOR_MODULE_OPTIONS}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND "-O3" IN_LIST opts)
    # GCC 12 at -O3 warns about the copies inside std::string's own insert
    # and concatenation (sizes past the largest object), in no code of ours.
    # The sanitizer build still compiles the same files with these warnings.
    list(APPEND opts -Wno-stringop-overflow -Wno-restrict -Wno-array-bounds)
  endif()
  set(${out} ${opts} PARENT_SCOPE)
endfunction()

function(vantor_module_options target)
  vantor_module_opts(opts)
  target_compile_options(${target} PRIVATE ${opts})
  if(VANTOR_LTO)
    target_compile_options(${target} PRIVATE -flto=auto -ffat-lto-objects)
  endif()
endfunction()

# Links a program with link-time optimisation across the engine and game
# objects (when VANTOR_LTO is on). GCC's link-time optimisation needs a
# linker that takes its plugin: the GNU linker, not lld.
# With VANTOR_MIMALLOC the program also runs on mimalloc: its malloc and
# free come before the C library's for every library of the process. It is
# linked whether or not the program names a symbol of it.
function(vantor_link_optimised target)
  if(VANTOR_LTO)
    vantor_module_opts(opts)
    target_link_options(${target} PRIVATE ${opts} -flto=auto -fuse-ld=bfd)
  endif()
  if(VANTOR_MIMALLOC)
    target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" mimalloc "-Wl,--pop-state")
  endif()
endfunction()

# vantor_engine_module(<name> [DEPS <targets...>])
# Builds engine/<name>/*.cpp into the object library engine_<name>.
function(vantor_engine_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(engine_${name} OBJECT ${srcs})
  target_include_directories(engine_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  if(NOT name STREQUAL "gfx")
    vantor_module_options(engine_${name})
  endif()
  target_link_libraries(engine_${name} PUBLIC ${M_DEPS})
  # engine_core makes the precompiled header; the other modules and the
  # game reuse it (their flags are the same; a header made per module cost
  # more than it saved).
  if(VANTOR_PCH AND name STREQUAL "core")
    target_precompile_headers(engine_core PRIVATE ${VANTOR_PCH_STD} ${VANTOR_PCH_CORE})
  elseif(VANTOR_PCH AND NOT name STREQUAL "gfx")
    target_precompile_headers(engine_${name} REUSE_FROM engine_core)
  endif()
  if(NOT name STREQUAL "gfx")
    set_property(GLOBAL APPEND PROPERTY VANTOR_MODULES engine_${name})
  endif()
endfunction()

# Links every engine module and the game into a program.
function(vantor_link_all target)
  get_property(mods GLOBAL PROPERTY VANTOR_MODULES)
  target_link_libraries(${target} PRIVATE ${mods})
endfunction()

# vantor_test(<name> <dir>): one GoogleTest program for the tests in <dir>.
function(vantor_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  vantor_link_all(${name})
  target_link_libraries(${name} PRIVATE vantor_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  # The presets' cheaper flags for the test files themselves (the engine and
  # game they test keep theirs): see VANTOR_TEST_OPTIONS.
  separate_arguments(test_opts UNIX_COMMAND "${VANTOR_TEST_OPTIONS}")
  target_compile_options(${name} PRIVATE ${test_opts})
  if(VANTOR_PCH)
    # One precompiled header for all test programs: they share their flags.
    get_property(owner GLOBAL PROPERTY VANTOR_TEST_PCH_OWNER)
    if(owner)
      target_precompile_headers(${name} REUSE_FROM ${owner})
    else()
      target_precompile_headers(${name} PRIVATE ${VANTOR_PCH_STD} ${VANTOR_PCH_CORE}
                                <gtest/gtest.h> <gmock/gmock.h>)
      set_property(GLOBAL PROPERTY VANTOR_TEST_PCH_OWNER ${name})
    endif()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VANTOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
