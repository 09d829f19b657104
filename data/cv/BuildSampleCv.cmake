# cmake -DSQLITE3=... -DSCHEMA=... -DSAMPLE=... -DOUTPUT=... -P BuildSampleCv.cmake
# Builds into a temporary file and renames it, so a failed build never leaves a half-made
# database behind; a sample that breaks a foreign key fails the build.
get_filename_component(_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${_dir}")
set(_tmp "${OUTPUT}.tmp")
file(REMOVE "${_tmp}")
execute_process(
  COMMAND "${SQLITE3}" -bail "${_tmp}" ".read '${SCHEMA}'" ".read '${SAMPLE}'"
  RESULT_VARIABLE _rc ERROR_VARIABLE _err OUTPUT_VARIABLE _out)
if(NOT _rc EQUAL 0 OR NOT "${_err}" STREQUAL "")
  file(REMOVE "${_tmp}")
  message(FATAL_ERROR "Sample CV database: ${_err}${_out}")
endif()
execute_process(
  COMMAND "${SQLITE3}" "${_tmp}" "PRAGMA foreign_key_check;"
  RESULT_VARIABLE _rc ERROR_VARIABLE _err OUTPUT_VARIABLE _out)
if(NOT _rc EQUAL 0 OR NOT "${_out}${_err}" STREQUAL "")
  file(REMOVE "${_tmp}")
  message(FATAL_ERROR "Sample CV database breaks foreign keys:\n${_out}${_err}")
endif()
file(RENAME "${_tmp}" "${OUTPUT}")
