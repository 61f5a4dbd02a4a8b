# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(vantor_warnings INTERFACE)
target_compile_options(vantor_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter
    # GCC's own spelling; clang (the web build's compiler) has no such option.
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
