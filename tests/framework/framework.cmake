dex_add_test(test_framework LABEL framework GUI
  SOURCES FrameworkTestSupport.h FrameworkTestSupport.cpp BarraBotaoTest.cpp EdicaoTest.cpp PastaArvoreTest.cpp
          ExecutaJanelaTest.cpp DicasTest.cpp RoteiroTest.cpp
  LIBS dex_framework dex_testgui)
