# vek_add_module(<name> <source>... [DIRECTORY <dir>]) builds the application module <dir>/<name>.vekm, which
# is also the name of the target. One of the sources says VEK_MODULE(<name>, ...). The directory defaults to
# "module" in the current build folder.
function(vek_add_module name)
    cmake_parse_arguments(PARSE_ARGV 1 module "" DIRECTORY "")
    if(NOT module_DIRECTORY)
        set(module_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/module)
    endif()

    add_library(${name}.vekm MODULE ${module_UNPARSED_ARGUMENTS})
    target_link_libraries(${name}.vekm PRIVATE vek::vek)
    target_link_options(${name}.vekm PRIVATE LINKER:--no-undefined)
    set_target_properties(${name}.vekm PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX .vekm
                          LIBRARY_OUTPUT_DIRECTORY ${module_DIRECTORY})
endfunction()
