# One redraw of the gauge and of the picture button; the skinned frame while its form is sized.
station_add_benchmark(controls_bench QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp LIBS station_controls)
