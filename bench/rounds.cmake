station_add_benchmark(bench_rounds QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/rounds_bench.cpp LIBS station_reports)
target_compile_definitions(bench_rounds PRIVATE STATION_STAGE_DIR="${STATION_STAGE_DIR}")
