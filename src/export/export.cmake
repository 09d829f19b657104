# dex_export: the export driver, its value rules and error report, and the writers of the
# general data and of the three production families. QtCore and libxml2 only, so that tools
# without a display run it.
add_library(dex_export STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLNorvaClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLNorvaClass.h
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLDadosGerais.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLDadosGerais.h
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLProducoes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLProducoes.h
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLProducaoBibliografica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLProducaoBibliografica.h
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLProducaoTecnica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLProducaoTecnica.h
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLProducaoArtistica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLProducaoArtistica.h
)
target_include_directories(dex_export PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_export PUBLIC dex_export_schema dex_store dex_core dex_platform Qt6::Core LibXml2::LibXml2)

# dex_export_ui: the error report window (TfDexErrosXML) and its connection to the driver.
add_library(dex_export_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uDexErrosXML.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uDexErrosXML.h
)
target_link_libraries(dex_export_ui PUBLIC dex_export dex_ui Qt6::Widgets Qt6::PrintSupport)
