# The libFuzzer targets of tests/fuzz. They build only in a build folder of
# their own configured with clang and -DSORVANE_FUZZ=ON (tools/run-fuzz.sh,
# behind `make fuzz`, sets up build-fuzz so). Every library of the project
# is then compiled with the fuzzer's coverage hooks and with the address and
# undefined-behaviour checks, which stop at the first report.
option(SORVANE_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)

if(SORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SORVANE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
