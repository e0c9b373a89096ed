# The books the program ships: each .vts file is generated from a readable description
# beside this file into the defaults folder of the build tree, and copied into the program
# folder only where that file is missing. The operator adjusts report templates ("Save
# model", the designer), so a file in the program folder is never replaced by a build.
set(books_dir ${CMAKE_CURRENT_LIST_DIR})

station_add_library(station_books
  SOURCES ${books_dir}/book_description.h ${books_dir}/book_description.cpp
  LIBS platform_workbook)

add_executable(station_mkbooks ${books_dir}/station_mkbooks.cpp)
target_link_libraries(station_mkbooks PRIVATE station_books)

# description -> staged file
set(station_books_pairs
  curve.book  curve.vts
  print.book  print.vts
  store.book  store.vts
  store.book  save.vts
  jt.book     JT.VTS
  jt1.book    JT1.VTS
  qxj.book    qxj.vts
  qxj1.book   qxj1.vts
  qxn.book    qxn.vts
  qxn1.book   qxn1.vts
  qcc.book    qcc.vts
  qcc1.book   qcc1.vts
  x.book      x.vts
  x1.book     x1.vts
  blank_template.book mode/空模扳.vts)

set(mkbooks_args)
set(default_books)
set(book_names)
set(pairs ${station_books_pairs})
while(pairs)
  list(POP_FRONT pairs description output)
  list(APPEND mkbooks_args ${books_dir}/${description} ${STATION_DEFAULTS_DIR}/${output})
  list(APPEND default_books ${STATION_DEFAULTS_DIR}/${output})
  list(APPEND book_names ${output})
endwhile()

file(GLOB book_descriptions CONFIGURE_DEPENDS ${books_dir}/*.book)
add_custom_command(
  OUTPUT ${default_books}
  COMMAND station_mkbooks ${mkbooks_args}
  DEPENDS station_mkbooks ${book_descriptions}
  COMMENT "Generating the default books"
  VERBATIM)
add_custom_target(default_station_books DEPENDS ${default_books})
# Runs at every build: it only adds what is missing.
string(REPLACE ";" "|" book_names_arg "${book_names}")
set_property(GLOBAL PROPERTY STATION_BOOK_NAMES "${book_names_arg}")
add_custom_target(stage_station_books ALL
  COMMAND ${CMAKE_COMMAND} -DFROM=${STATION_DEFAULTS_DIR} -DTO=${STATION_STAGE_DIR}
          "-DNAMES=${book_names_arg}" -P ${PROJECT_SOURCE_DIR}/cmake/stage_missing.cmake
  COMMENT "Staging the default books that the program folder lacks"
  VERBATIM)
add_dependencies(stage_station_books default_station_books)
