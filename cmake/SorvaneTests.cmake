# Every tests/<folder>/*_test.cc becomes one GoogleTest executable, linked
# with the libraries the folder names, and registered with ctest. What the
# tests share is the library sorvane_test_support (tests/support), which a
# folder names among its libraries when it needs it; files after SOURCES are
# compiled into each executable of the folder. SERIAL runs each test alone:
# for the tests that drive the real programs in a display of their own,
# whose windows are waited for and which a loaded machine slows down.
#   sorvane_add_tests(<folder> <library>... [SERIAL] [SOURCES <file>...])
include(GoogleTest)

function(sorvane_add_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SERIAL" "" "SOURCES")
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  # The tests of one platform's side: name_windows_test.cc on Windows only,
  # name_posix_test.cc everywhere else.
  if(WIN32)
    list(FILTER test_sources EXCLUDE REGEX "_posix_test\\.cc$")
  else()
    list(FILTER test_sources EXCLUDE REGEX "_windows_test\\.cc$")
  endif()
  foreach(source ${test_sources})
    get_filename_component(name ${source} NAME_WE)
    set(target ${folder}_${name})
    add_executable(${target} ${source} ${arg_SOURCES})
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    sorvane_include_root(${target} PRIVATE tests)
    target_link_libraries(${target} PRIVATE ${arg_UNPARSED_ARGUMENTS}
      GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
      SORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      SORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
      SORVANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    # The label x_display on the tests that start an X server of their own:
    # only they may run again after a failure (tools/run-tests.sh).
    file(READ ${source} test_text)
    string(FIND "${test_text}" "tests/support/x_display.h" x_display)
    set(labels "")
    if(NOT x_display EQUAL -1)
      set(labels x_display)
    endif()
    gtest_discover_tests(${target}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL ${arg_SERIAL}
      LABELS "${labels}" DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
