# The Debian package: `cmake --build <dir> && cd <dir> && cpack -G DEB`.
#
#   /usr/bin/                                        vitrum-host, quorel-export, cds-tool, cv-synth
#   /usr/lib/proquorel/Modulos/ProQuorelProfessor/   libProQuorelProfessor.so, Bibliotecas/libVitrumExpNorvaViewer.so
#   /usr/share/proquorel/Modulos/ProQuorelProfessor/ Tabelas/ (with Originais/ and the sample's session
#                                                    backup), Imagens/, Help/, Configuracoes/
#   /usr/share/proquorel/Curriculos/exemplo.db       the sample CV
#
# The programs find the module and its data from this layout (platform/InstallLayout.h); the
# working folders live under each user's data folder. Everything shipped comes from pristine
# build outputs and sources, never from the copies that runs in the build tree work on.

# cpack installs what was built; building is the build's job (a package of a tree that was
# not built fails on the missing files instead of building everything, tests included).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(DEX_PACKAGE proquorel)
set(_lib lib/${DEX_PACKAGE}/Modulos/ProQuorelProfessor)
set(_share share/${DEX_PACKAGE}/Modulos/ProQuorelProfessor)

install(TARGETS vitrum-host quorel-export cds-tool cv-synth RUNTIME DESTINATION bin)
install(TARGETS ProQuorelProfessor LIBRARY DESTINATION ${_lib})
install(TARGETS VitrumExpNorvaViewer LIBRARY DESTINATION ${_lib}/Bibliotecas)

# The tables: the shipped files and their pristine copy (read-only, as in the build).
install(DIRECTORY ${DEX_MODULE_DIR}/Tabelas/Originais/ DESTINATION ${_share}/Tabelas/Originais
  FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ
  FILES_MATCHING PATTERN "*.cds")
install(DIRECTORY ${DEX_MODULE_DIR}/Tabelas/Originais/ DESTINATION ${_share}/Tabelas
  FILES_MATCHING PATTERN "*.cds")
install(FILES ${DEX_SAMPLE_BACKUP_PRISTINE} DESTINATION ${_share}/Tabelas)
install(FILES ${DEX_MODULE_DIR}/Imagens/LogoAberturaDex.bmp ${DEX_MODULE_DIR}/Imagens/LogoTelaPrincipalDex.bmp
  DESTINATION ${_share}/Imagens)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Help/ DESTINATION ${_share}/Help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Configuracoes/ DESTINATION ${_share}/Configuracoes)
install(FILES ${DEX_SAMPLE_CV_PRISTINE} DESTINATION share/${DEX_PACKAGE}/Curriculos)

# What the package's test unpacks (tests/module): everything above, built.
add_custom_target(dex_package_contents DEPENDS
  vitrum-host quorel-export cds-tool cv-synth ProQuorelProfessor VitrumExpNorvaViewer
  tabelas_instalacao sessao_exemplo sample_cv install_files)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DEX_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pró-Quorel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pró-Quorel Professor: dados anuais do docente para a pós-graduação")
set(CPACK_PACKAGE_DESCRIPTION "Módulo do programa de currículos Vitrum que gera o arquivo de entrega anual do docente para o \
programa de pós-graduação: assistente de revisão, verificação de erros, arquivo XML, relatório e envio por e-mail. \
Inclui o programa Vitrum substituto (vitrum-host), a exportação sem tela (quorel-export, também em lote para \
coordenadores) e um currículo de exemplo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipe Pró-Quorel <suporte@proquorel.example.br>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the binaries link (Qt, SQLite, libxml2, libcurl, libarchive, ...) come
# from dpkg-shlibdeps; what is loaded at run time is named here: Qt's platform plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
include(CPack)
