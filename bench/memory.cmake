# Peak resident size of the running station, each run in a fresh process.
station_add_benchmark(memory_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/memory_bench.cpp LIBS station_main Qt6::Widgets)
target_compile_definitions(memory_bench PRIVATE STATION_STAGE_DIR="${STATION_STAGE_DIR}")
