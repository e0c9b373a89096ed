# The container's full redraw, a drag and a sizing step with a chart inside,
# and the idle check of its children.
if(TARGET container_core)
  station_add_benchmark(container_bench QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/container_bench.cpp
    LIBS container_core QCustomPlotQt6::QCustomPlotQt6)
  target_include_directories(container_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/container)
endif()
