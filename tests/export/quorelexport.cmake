dex_add_test(test_export_tool LABEL export SOURCES QuorelExportTest.cpp ${PROJECT_SOURCE_DIR}/tests/mail/MailTestSupport.cpp LIBS dex_compress dex_export_xsd GTest::gtest_main TIMEOUT 600)
add_dependencies(test_export_tool quorel-export cds-tool sessao_exemplo tabelas_instalacao sample_cv)
