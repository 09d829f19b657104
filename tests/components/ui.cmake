dex_add_test(test_components_ui LABEL components GUI SOURCES ButtonTest.cpp DialogsFormTest.cpp EvolucaoFormTest.cpp InterfaceVisualTest.cpp LIBS dex_ui dex_testgui)
