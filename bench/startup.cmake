# Start-up to the login window on an X display (run under Xvfb).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB IMPORTED_TARGET xcb)
if(XCB_FOUND)
  station_add_benchmark(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp LIBS Qt6::Widgets PkgConfig::XCB)
  target_compile_definitions(startup_bench PRIVATE STATION_STAGE_DIR="${STATION_STAGE_DIR}")
  add_dependencies(startup_bench 5172f1)
endif()
