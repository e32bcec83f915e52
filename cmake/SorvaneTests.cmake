# Every tests/<folder>/*_test.cc becomes one GoogleTest executable, linked
# with the libraries the folder names, and registered with ctest. What the
# tests share is the library sorvane_test_support (tests/support), which a
# folder names among its libraries when it needs it; files after SOURCES are
# compiled into each executable of the folder. SERIAL runs each test alone:
# for the tests that drive the real programs in a display of their own,
# whose windows are waited for and which a loaded machine slows down.
#   sorvane_add_tests(<folder> <library>... [SERIAL] [SOURCES <file>...])
#
# A test file that needs what only Linux has (fork, FIFOs, device nodes,
# mounts, user ids) is named *_posix_test.cc and is not built for Windows;
# a *_windows_test.cc is built for Windows only.
#
# Cross-built for Windows, each executable is one ctest test run whole under
# the cross-compiling emulator (wine, tools/windows/wine.sh): listing the
# cases one by one would start wine at build time and once per case, and each
# start of wine costs about as much as a whole small program's run. There the
# offscreen platform plugin is linked in, so that the widgets' tests run as
# on Linux, without a window on the display.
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
    if(CMAKE_CROSSCOMPILING)
      qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
      add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
      set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL ${arg_SERIAL}
        LABELS "${labels}")
    else()
      gtest_discover_tests(${target}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL ${arg_SERIAL}
        LABELS "${labels}" DISCOVERY_TIMEOUT 60)
    endif()
  endforeach()
endfunction()
