# In-memory table engine: dataset base, client datasets, filters and table files (*.cds).
target_sources(dex_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSet.h
  ${CMAKE_CURRENT_LIST_DIR}/DataSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClientDataSet.h
  ${CMAKE_CURRENT_LIST_DIR}/ClientDataSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowStore.h
  ${CMAKE_CURRENT_LIST_DIR}/RowStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterExpr.h
  ${CMAKE_CURRENT_LIST_DIR}/FilterExpr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableFile.h
  ${CMAKE_CURRENT_LIST_DIR}/TableFile.cpp
)
