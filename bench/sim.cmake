# Reply building of the instrument simulator: the long blocks must keep up with 57600 baud.
station_add_benchmark(bench_sim5172 SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sim5172.cpp LIBS sim5172_core)
