if(TARGET platform_workbook)
  station_add_benchmark(bench_workbook SOURCES workbook_bench.cpp LIBS platform_workbook)
endif()
