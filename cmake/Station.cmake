# The project's own libraries that targets link to by plain name; station_check_links
# fails the configure step for one that no folder builds, instead of a later link error.
function(station_note_links)
  foreach(lib IN LISTS ARGN)
    if(NOT lib MATCHES "::|^-|^\\$<")
      set_property(GLOBAL APPEND PROPERTY STATION_LINKED_TARGETS ${lib})
    endif()
  endforeach()
endfunction()

function(station_check_links)
  get_property(libs GLOBAL PROPERTY STATION_LINKED_TARGETS)
  list(REMOVE_DUPLICATES libs)
  foreach(lib IN LISTS libs)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "${lib} is linked to, but no folder builds it")
    endif()
  endforeach()
endfunction()

# station_add_library(NAME SOURCES ... [LIBS ...]) -- a static library for one folder.
function(station_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  station_note_links(${ARG_LIBS})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# station_add_test(NAME LABEL unit|integration|gui SOURCES ... LIBS ... [TIMEOUT s] [XVFB])
# Qt Test executables; GUI tests run offscreen with a private runtime dir, XVFB ones on a
# virtual X display of their own (real pointer events).
function(station_add_test name)
  cmake_parse_arguments(ARG "XVFB" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  station_note_links(${ARG_LIBS})
  # Test applications draw and measure with the program's font.
  if(NOT TARGET station_test_font)
    add_library(station_test_font OBJECT ${PROJECT_SOURCE_DIR}/tests/support/form_font_startup.cpp)
    target_link_libraries(station_test_font PUBLIC platform_ui)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} station_test_font)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  get_property(book_names GLOBAL PROPERTY STATION_BOOK_NAMES)
  target_compile_definitions(${name} PRIVATE
    STATION_BOOK_NAMES="${book_names}"
    TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    STATION_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    STATION_STAGE_DIR="${STATION_STAGE_DIR}"
    STATION_DEFAULTS_DIR="${STATION_DEFAULTS_DIR}"
    STATION_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(platform offscreen)
  if(ARG_XVFB)
    set(platform xcb)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(runtime_dir ${CMAKE_BINARY_DIR}/xdg-runtime)
  file(MAKE_DIRECTORY ${runtime_dir})
  file(CHMOD ${runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # The control libraries are found in the staged program folder, as the program finds them.
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};XDG_RUNTIME_DIR=${runtime_dir};LC_ALL=C.UTF-8;QT_PLUGIN_PATH=${STATION_STAGE_DIR}")
  station_sanitizer_environment(${name})
endfunction()

# station_sanitizer_environment(TEST ...) -- under ENABLE_SANITIZERS, the tests (of the
# calling folder) run with the sanitizers' options and a time limit three times theirs,
# as instrumented code on a busy machine needs; otherwise nothing.
function(station_sanitizer_environment)
  if(STATION_SANITIZER_ENVIRONMENT)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT ${STATION_SANITIZER_ENVIRONMENT})
    foreach(test IN LISTS ARGN)
      get_test_property(${test} TIMEOUT limit)
      if(limit)
        math(EXPR limit "${limit} * 3")
        set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
      endif()
    endforeach()
  endif()
endfunction()

# station_add_benchmark(NAME [QT_MAIN] SOURCES ... LIBS ...)
# QT_MAIN: the shared entry point that runs the benchmarks inside a Qt application.
function(station_add_benchmark name)
  cmake_parse_arguments(ARG "QT_MAIN" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT_MAIN)
    list(APPEND ARG_SOURCES ${PROJECT_SOURCE_DIR}/bench/qt_bench_main.cpp)
    list(APPEND ARG_LIBS Qt6::Widgets)
  endif()
  station_note_links(${ARG_LIBS})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
