# dex_dao: datasets on the CV database (the database component, queries and tables with
# write-through, the query with its undo log, session parameters, apply-updates) and
# dex_refserv: the reference-data service on top of it. QtCore and SQLite only.
add_library(dex_dao STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/DaoDatabase.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DaoQuery.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvDataSet.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvUpdateSQL.cpp
)
target_include_directories(dex_dao PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_dao PUBLIC dex_jetsql dex_core dex_platform Qt6::Core SQLite::SQLite3)

add_library(dex_refserv STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/uvitDatabaseServ.cpp
)
target_link_libraries(dex_refserv PUBLIC dex_dao dex_core Qt6::Core)
