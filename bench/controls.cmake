if(TARGET station_controls)
  station_add_benchmark(controls_bench QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp
    LIBS station_controls)
endif()
