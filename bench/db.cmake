station_add_benchmark(bench_db QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_db.cpp LIBS platform_db)
