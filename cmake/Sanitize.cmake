# SORVANE_SANITIZE=ON builds everything with the address and undefined
# behaviour sanitizers. Any report ends the process (no recovery), so a test
# that provokes one fails; frame pointers keep the reports' stacks whole, and
# the standard library checks its containers' indexes too.
# `make test-sanitize` (tools/test-sanitize.sh) builds such a folder and runs
# the tests with the sanitizers' options and suppressions.
option(SORVANE_SANITIZE "Build with the address and undefined behaviour sanitizers" OFF)

if(SORVANE_SANITIZE)
  set(sorvane_sanitize_flags
    -fsanitize=address,undefined
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer
    -fno-optimize-sibling-calls)
  add_compile_options(${sorvane_sanitize_flags})
  add_compile_definitions(_GLIBCXX_ASSERTIONS SORVANE_SANITIZE)
  add_link_options(${sorvane_sanitize_flags})
endif()
