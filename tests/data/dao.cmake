# Datasets on the CV database and the reference-data service, on a private copy of the
# sample CV.
dex_add_test(test_dao LABEL data
  SOURCES DaoTest.cpp DaoTestSupport.h
  LIBS dex_dao dex_synthcv GTest::gtest_main)
dex_add_test(test_refserv LABEL data
  SOURCES RefServTest.cpp DaoTestSupport.h
  LIBS dex_refserv dex_synthcv GTest::gtest_main)
