# The programme dialog, the module's run up to the session start (in process), and the host
# stand-in running the menu entry on a private copy of the sample CV.
dex_add_test(test_module_programa LABEL module GUI
  SOURCES ProgramaTest.cpp SessaoTestSupport.h
  LIBS dex_session dex_synthcv dex_testgui)
add_dependencies(test_module_programa install_files)
dex_add_test(test_module_sessao LABEL module GUI
  SOURCES SessaoModuloTest.cpp SessaoTestSupport.h
  LIBS dex_session dex_synthcv dex_testgui)
add_dependencies(test_module_sessao install_files)
dex_add_test(test_module_sessao_host LABEL module
  SOURCES HostSessaoTest.cpp
  LIBS dex_compress dex_store dex_platform SQLite::SQLite3 GTest::gtest_main)
add_dependencies(test_module_sessao_host ProQuorelProfessor vitrum-host sample_cv install_files)
