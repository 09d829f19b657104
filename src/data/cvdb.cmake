# dex_jetsql: the Jet dialect on SQLite (Jet functions, %Macro substitution, :parameter
# binding without regard to case) and the SQL texts of the data modules, compiled in as
# resources under :/dexsql.
add_library(dex_jetsql STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/JetSql.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SqlCatalogue.cpp
)
target_include_directories(dex_jetsql PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_jetsql PUBLIC dex_platform Qt6::Core SQLite::SQLite3)
file(GLOB _dex_sql_units CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sql/*.sql)
qt_add_resources(dex_jetsql dex_sql_units
  PREFIX /dexsql
  BASE ${CMAKE_CURRENT_SOURCE_DIR}/sql
  FILES ${_dex_sql_units}
)

# dex_synthcv: builds the sample CV database and grows it into a large synthetic CV for
# benchmarks; carries the schema and the sample script under :/dexcv.
add_library(dex_synthcv STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/SyntheticCv.cpp
)
target_include_directories(dex_synthcv PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_synthcv PUBLIC dex_jetsql Qt6::Core SQLite::SQLite3)
qt_add_resources(dex_synthcv dex_cv_scripts
  PREFIX /dexcv
  BASE ${PROJECT_SOURCE_DIR}/data/cv
  FILES ${PROJECT_SOURCE_DIR}/data/cv/schema.sql ${PROJECT_SOURCE_DIR}/data/cv/sample_cv.sql
)
