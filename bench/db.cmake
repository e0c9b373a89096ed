station_add_benchmark(bench_db SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_db.cpp LIBS platform_db)
