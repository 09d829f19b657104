dex_add_test(test_module_binding LABEL module GUI SOURCES BindingTest.cpp LIBS dex_module dex_testgui)
