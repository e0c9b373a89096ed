if(TARGET platform_workbook)
  station_add_benchmark(bench_workbook QT_MAIN SOURCES workbook_bench.cpp LIBS platform_workbook)
endif()
