# File generation and delivery: archives of working-store files (our kind, ZIP, hostile
# entries, failed writes), the generation flow with its answers, packing, session start and close.
dex_add_test(test_delivery_compress LABEL delivery
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CompressTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DeliveryTestSupport.h
  LIBS dex_compress dex_core GTest::gtest_main)

dex_add_test(test_delivery_geracao LABEL delivery
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GeraArquivoTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DeliveryTestSupport.h
  LIBS dex_geraarquivo dex_export_fixture GTest::gtest_main)

dex_add_test(test_delivery_janelas LABEL delivery GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GeraArquivoJanelasTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DeliveryTestSupport.h
  LIBS dex_geraarquivo_ui dex_testgui Qt6::Test)
