# Harmonic analysis and frame conversions.
station_add_benchmark(compute_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/compute_bench.cpp LIBS station_main)
