# How everything in this tree is compiled, and where the results go.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)
endif()

set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
if(CMAKE_BUILD_TYPE STREQUAL "Sanitize")
    add_compile_options(-O1 -g1 -fno-omit-frame-pointer ${sanitizers})
    add_link_options(${sanitizers})
endif()

# The fuzzing build (clang only): the library records coverage for libFuzzer, which the harnesses link.
if(CMAKE_BUILD_TYPE STREQUAL "Fuzz")
    add_compile_options(-O1 -gline-tables-only -fno-omit-frame-pointer -fsanitize=fuzzer-no-link ${sanitizers})
    add_link_options(${sanitizers})
endif()

# Tables name only the members that they set, hence no warning about the others.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)

# Results are the same on every processor only if no multiplication is fused with an addition.
add_compile_options(-ffp-contract=off)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()
