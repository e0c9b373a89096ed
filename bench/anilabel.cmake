# One animation frame of the animated label.
if(TARGET ZephraAniLabel)
  station_add_benchmark(anilabel_bench QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/anilabel_bench.cpp
    LIBS ZephraAniLabel station_main)
endif()
