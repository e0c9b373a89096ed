# The wave record window: a 30000-point wave block decoded, drawn and stored;
# cursor and zoom readouts on it; the whole read at 57600 baud against its wire
# time; the memory a full record adds.
station_add_benchmark(curve_windows_bench QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/curve_windows_bench.cpp
  LIBS station_windows)
target_include_directories(curve_windows_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(curve_windows_bench PRIVATE STATION_STAGE_DIR="${STATION_STAGE_DIR}")
if(TARGET sim5172)
  add_dependencies(curve_windows_bench sim5172)
endif()
