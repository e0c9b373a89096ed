# The readers' own time from a complete reply to the books, pictures and data store.
station_add_benchmark(curves_bench QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/curves_bench.cpp LIBS station_main)
target_include_directories(curves_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/station/main)
