# Typed node layer of the delivery file (libxml2 DOM underneath).
add_library(dex_export_schema STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLCurriculo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLCurriculo.h
  ${CMAKE_CURRENT_LIST_DIR}/uExpXMLCurriculo.def
)
target_include_directories(dex_export_schema PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_export_schema PUBLIC dex_platform Qt6::Core LibXml2::LibXml2)

# The delivery file's XSD (generated from the same element table) and a validator over it,
# for the tests of everything that writes delivery files.
add_library(dex_export_xsd STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QuorelDocenteXsd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuorelDocenteXsd.h
  ${CMAKE_CURRENT_LIST_DIR}/XsdValidation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XsdValidation.h
)
target_link_libraries(dex_export_xsd PUBLIC dex_export_schema)
target_compile_definitions(dex_export_xsd PRIVATE
  DEX_QUOREL_DOCENTE_XSD="${PROJECT_SOURCE_DIR}/data/xsd/quorel_docente.xsd")
