# The viewer: page builder, composition from table files (fixtures written with the working
# store's catalogue), display and parameter windows, printing, and the library call.
add_library(dex_viewer_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/ViewerFixture.cpp)
target_include_directories(dex_viewer_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dex_viewer_fixture PUBLIC dex_store)

dex_add_test(test_viewer_core LABEL viewer
  SOURCES GeracaoHTMLTest.cpp ComposicaoTest.cpp
  LIBS dex_viewer_core dex_viewer_fixture GTest::gtest_main)

dex_add_test(test_viewer_janelas LABEL viewer GUI
  SOURCES JanelasTest.cpp
  LIBS dex_viewer_ui dex_viewer_fixture dex_testgui)

# The library as the module loads it, and two stand-ins for the caller's failure paths.
add_library(viewer_sem_operacao SHARED ${CMAKE_CURRENT_LIST_DIR}/BibliotecaFalsa.c)
add_library(viewer_com_falha SHARED ${CMAKE_CURRENT_LIST_DIR}/BibliotecaFalsa.c)
target_compile_definitions(viewer_com_falha PRIVATE COM_OPERACAO)
foreach(_t viewer_sem_operacao viewer_com_falha)
  target_include_directories(${_t} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${_t} PROPERTIES C_VISIBILITY_PRESET hidden)
endforeach()
dex_add_test(test_viewer_biblioteca LABEL viewer GUI
  SOURCES BibliotecaTest.cpp
  LIBS dex_chama_visualizador dex_viewer_fixture dex_testgui ${CMAKE_DL_LIBS})
target_compile_definitions(test_viewer_biblioteca PRIVATE
  DEX_BIBLIOTECA_SEM_OPERACAO="$<TARGET_FILE:viewer_sem_operacao>"
  DEX_BIBLIOTECA_COM_FALHA="$<TARGET_FILE:viewer_com_falha>")
add_dependencies(test_viewer_biblioteca VitrumExpNorvaViewer viewer_sem_operacao viewer_com_falha)
