# A custom report's rounds row: reply decoded, start row copied, cells written.
station_add_benchmark(bench_custom SOURCES ${CMAKE_CURRENT_LIST_DIR}/custom_bench.cpp LIBS station_custom)
