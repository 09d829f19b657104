# In-memory table engine: dataset base, client datasets, filters and table files (*.cds).
target_sources(dex_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSet.h
  ${CMAKE_CURRENT_LIST_DIR}/ClientDataSet.h
)
