# The mail dialog against the local SMTP server (smtp_sink.py): envelope, attachment,
# failures shown with the dialog still filled, sending without freezing, remembered values.
dex_add_test(test_mail_janela LABEL mail GUI TIMEOUT 180
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/JanelaEnvioTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MailTestSupport.cpp
  LIBS dex_mail_ui dex_testgui Qt6::Test)
