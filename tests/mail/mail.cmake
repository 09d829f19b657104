# The sending tests talk to a real local SMTP server (tests/mail/smtp_sink.py, aiosmtpd).
dex_add_test(test_mail_envio LABEL mail TIMEOUT 60
  SOURCES EnvioMensagemTest.cpp MailTestSupport.cpp
  LIBS dex_mail Qt6::Test)
dex_add_test(test_mail_dados LABEL mail SOURCES DadosCorreioTest.cpp LIBS dex_mail GTest::gtest_main)
