# What find_package(vek) gives: the targets vek::vek and vek::srbsvr.

include(${CMAKE_CURRENT_LIST_DIR}/vek-targets.cmake)
