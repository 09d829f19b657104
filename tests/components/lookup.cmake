# The lookup combo and its search box on an in-memory list.
dex_add_test(test_components_lookup LABEL components GUI SOURCES LookupComboTest.cpp LIBS dex_lookup dex_testgui)
