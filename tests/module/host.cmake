dex_add_test(test_module_host LABEL module GUI SOURCES HostTest.cpp LIBS vitrum_host_core dex_testgui)
add_dependencies(test_module_host ProQuorelProfessor vitrum-host sample_cv)
