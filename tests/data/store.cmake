# The working store: catalogue round trips, installation files, load/save rules, session
# filter, sorting, CV copies, final save, the shared lookup tables module.
dex_add_test(test_store LABEL store
  SOURCES CatalogoTest.cpp ArmazemTest.cpp ClonesTest.cpp StoreTestSupport.h
  LIBS dex_store GTest::gtest_main)
add_dependencies(test_store tabelas_instalacao)

dex_add_test(test_store_cv LABEL store
  SOURCES CopiaCvTest.cpp StoreTestSupport.h DaoTestSupport.h
  LIBS dex_store_cv dex_synthcv GTest::gtest_main)
