# The registration wizards and the area picker on a private copy of the sample CV.
dex_add_test(test_components_cadastro LABEL components GUI
  SOURCES WizCadastroTest.cpp ConsAreaTest.cpp
  LIBS dex_cadastro dex_synthcv dex_testgui)
