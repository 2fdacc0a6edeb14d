# Every engine folder and the game are OBJECT libraries: types register
# themselves from static initialisers in their .cpp files, and object
# libraries keep those objects in every program (a static archive would
# drop the ones nothing references).
set_property(GLOBAL PROPERTY VANTOR_MODULES "")

# vantor_engine_module(<name> [DEPS <targets...>])
# Builds engine/<name>/*.cpp into the object library engine_<name>.
function(vantor_engine_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(engine_${name} OBJECT ${srcs})
  target_include_directories(engine_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(engine_${name} PUBLIC ${M_DEPS})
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
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VANTOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
