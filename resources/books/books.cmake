# The books the program ships: each .vts file is generated from a readable description
# beside this file and staged into the program folder. They are the program's own files,
# not user data, so a rebuild replaces them.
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
set(staged_books)
set(pairs ${station_books_pairs})
while(pairs)
  list(POP_FRONT pairs description output)
  list(APPEND mkbooks_args ${books_dir}/${description} ${STATION_STAGE_DIR}/${output})
  list(APPEND staged_books ${STATION_STAGE_DIR}/${output})
endwhile()

file(GLOB book_descriptions CONFIGURE_DEPENDS ${books_dir}/*.book)
add_custom_command(
  OUTPUT ${staged_books}
  COMMAND station_mkbooks ${mkbooks_args}
  DEPENDS station_mkbooks ${book_descriptions}
  COMMENT "Generating the default books"
  VERBATIM)
add_custom_target(stage_station_books ALL DEPENDS ${staged_books})
