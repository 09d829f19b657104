# The viewer library's units. The composition needs QtCore only, so tools can compose the
# report without a display; rendering to PDF needs QtGui; the windows need QtWidgets.
add_library(dex_viewer_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/utkvGeracaoHTML.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unrvCPViewerDMPrincipal.cpp
)
target_link_libraries(dex_viewer_core PUBLIC dex_core Qt6::Core)

add_library(dex_viewer_pdf STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uNrvDocumentoPagina.cpp
)
target_link_libraries(dex_viewer_pdf PUBLIC dex_viewer_core Qt6::Gui)

add_library(dex_viewer_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/unrvCPViewerPrincipal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uNrvImpCurriculoHtmlViewer.cpp
)
target_link_libraries(dex_viewer_ui PUBLIC dex_viewer_pdf dex_ui Qt6::Widgets Qt6::PrintSupport)
