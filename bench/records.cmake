station_add_benchmark(bench_records QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/records_bench.cpp LIBS station_records)
target_compile_definitions(bench_records PRIVATE STATION_STAGE_DIR="${STATION_STAGE_DIR}")
