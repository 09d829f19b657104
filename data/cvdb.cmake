# The sample CV database (SQLite form of the host's CV database) of a fictional professor,
# built from the schema and the sample script with the sqlite3 tool.
find_program(DEX_SQLITE3_EXECUTABLE sqlite3 REQUIRED)
set(DEX_SAMPLE_CV ${DEX_INSTALL_ROOT}/Curriculos/exemplo.db)
add_custom_command(
  OUTPUT ${DEX_SAMPLE_CV}
  COMMAND ${CMAKE_COMMAND}
          -DSQLITE3=${DEX_SQLITE3_EXECUTABLE}
          -DSCHEMA=${CMAKE_CURRENT_SOURCE_DIR}/cv/schema.sql
          -DSAMPLE=${CMAKE_CURRENT_SOURCE_DIR}/cv/sample_cv.sql
          -DOUTPUT=${DEX_SAMPLE_CV}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cv/BuildSampleCv.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cv/schema.sql
          ${CMAKE_CURRENT_SOURCE_DIR}/cv/sample_cv.sql
          ${CMAKE_CURRENT_SOURCE_DIR}/cv/BuildSampleCv.cmake
  COMMENT "Building the sample CV database Curriculos/exemplo.db"
  VERBATIM
)
add_custom_target(sample_cv ALL DEPENDS ${DEX_SAMPLE_CV})
