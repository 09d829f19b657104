# The institution and course chooser on a private copy of the sample CV.
dex_add_test(test_components_instituicao LABEL components GUI
  SOURCES InstituicaoTest.cpp
  LIBS dex_instituicao dex_synthcv dex_testgui)
