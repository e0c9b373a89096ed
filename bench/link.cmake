# The station's own time on one exchange beyond the wire time.
station_add_benchmark(link_bench QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_bench.cpp LIBS station_main)
