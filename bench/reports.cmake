station_add_benchmark(bench_reports QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp LIBS station_reports)
target_compile_definitions(bench_reports PRIVATE STATION_STAGE_DIR="${STATION_STAGE_DIR}")
