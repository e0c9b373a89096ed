# The station database: a fresh fdj97.mdb is staged into the program folder. A
# database already there is never replaced, so records made while trying the
# staged program survive rebuilds.
add_executable(station_mkdb ${CMAKE_CURRENT_LIST_DIR}/station_mkdb.cpp)
target_link_libraries(station_mkdb PRIVATE platform_db)
target_include_directories(station_mkdb PRIVATE ${PROJECT_SOURCE_DIR})

add_custom_target(stage_station_db ALL
  COMMAND station_mkdb ${STATION_STAGE_DIR}/fdj97.mdb
  COMMENT "Staging the station database"
  VERBATIM)
