station_add_benchmark(charts_bench QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/charts_bench.cpp LIBS platform_charts)
