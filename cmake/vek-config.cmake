# What find_package(vek) gives: the targets vek::vek and vek::srbsvr, and the function vek_add_module().

include(${CMAKE_CURRENT_LIST_DIR}/vek-targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/module.cmake)
