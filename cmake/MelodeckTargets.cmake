# One library per folder. Sources are globbed so that a new file needs no edit here.
function(melodeck_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(melodeck_${name} STATIC ${srcs})
  target_include_directories(melodeck_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_target_properties(melodeck_${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(melodeck_${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test executable per tests/<folder>/*_test.cpp, linked with that folder's library.
# Files in tests/support/ are shared helpers. Each case runs as a test of its own, in its own
# process, except in the executables named in ONE_PROCESS (base names, "xxx_test"): their cases
# share what the process starts once (an X server) and count as one test, skipped when the
# output says that server is unavailable.
function(melodeck_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS;ONE_PROCESS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(exe ${folder}_${base})
    add_executable(${exe} ${src})
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${exe} PRIVATE melodeck_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
    target_compile_options(${exe} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/qt_printers.h)
    # The environment goes through `cmake -E env` (for discovery and runs alike): an
    # ENVIRONMENT property would keep only the first variable of the list.
    set_target_properties(${exe} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${MELODECK_TEST_ENV}")
    if(base IN_LIST ARG_ONE_PROCESS)
      add_test(NAME ${exe} COMMAND ${exe})
      set_tests_properties(${exe} PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "Xorg unavailable: ")
    else()
      gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300)
    endif()
  endforeach()
endfunction()
