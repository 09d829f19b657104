# The CV database: Jet dialect on SQLite, the ported queries, the sample and the synthetic CV.
dex_add_test(test_data_jetsql LABEL data SOURCES JetSqlTest.cpp LIBS dex_jetsql GTest::gtest_main)
dex_add_test(test_data_cvdb LABEL data SOURCES CvDatabaseTest.cpp LIBS dex_jetsql dex_synthcv GTest::gtest_main)
# The test reads the built sample file too.
add_dependencies(test_data_cvdb sample_cv)
