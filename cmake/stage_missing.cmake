# cmake -DFROM=dir -DTO=dir -DNAMES=a|b/c -P stage_missing.cmake
# Copies each named file from FROM to TO where TO has no file of that name. A file already
# there (one the operator or the program wrote) is left exactly as it is. A file that
# cannot be copied or put in place fails the build: the program folder would lack it.
string(REPLACE "|" ";" names "${NAMES}")
foreach(name IN LISTS names)
  set(target "${TO}/${name}")
  if(EXISTS "${target}")
    continue()
  endif()
  get_filename_component(folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  # Copied under a temporary name and moved into place without replacing, so neither a
  # half file nor a file that appeared meanwhile can be lost.
  set(temp "${target}.staging")
  file(COPY_FILE "${FROM}/${name}" "${temp}" RESULT copied)
  if(NOT copied STREQUAL "0")
    file(REMOVE "${temp}")
    message(FATAL_ERROR "${name} cannot be staged into ${TO}: ${copied}")
  endif()
  file(RENAME "${temp}" "${target}" NO_REPLACE RESULT moved)
  # NO_REPLACE links the file into place and may leave the temporary name behind.
  file(REMOVE "${temp}")
  if(NOT moved STREQUAL "0")
    message(FATAL_ERROR "${name} cannot be put in place in ${TO}: ${moved}")
  endif()
endforeach()
