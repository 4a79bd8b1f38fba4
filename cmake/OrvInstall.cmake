# Installing the program like any Linux program: the two executables in bin/,
# the printing commands' module in lib/orv2005/modules,
# the support files in share/orv2005 (found from the executable as
# ../share/orv2005, as in the build tree), a desktop entry, the icon in the
# hicolor theme and the manual pages. `cpack -G DEB` in the build folder makes
# the Debian package from the same rules.

if(ORV_GUI)
    install(TARGETS orv2005 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS orv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The printing commands' module, where `orv` looks for it. A folder below
# lib/orv2005 rather than lib/orv2005 itself: a private module needs no
# ldconfig, and CPack would add maintainer scripts to call it for a shared
# object one level below lib/.
if(TARGET orv_printing)
    install(TARGETS orv_printing LIBRARY DESTINATION lib/orv2005/modules)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orv2005)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/orv2005.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/orv2005-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME orv2005.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/orv2005.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, compressed as Debian ships them.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(ORV_MAN_PAGES orv orv2005)
set(man_outputs "")
foreach(page ${ORV_MAN_PAGES})
    set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${GZIP_EXECUTABLE} -9n -c ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 > ${out}
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1
        COMMENT "Compressing the manual page ${page}(1)")
    list(APPEND man_outputs ${out})
endforeach()
add_custom_target(orv_man ALL DEPENDS ${man_outputs})
install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. Nothing goes outside /usr, no maintainer script touches
# a user's data folder: the program makes that folder on first start.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orv2005)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Equipe ORV 2005 <orv2005@zolt.gov.br>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipe ORV 2005 <orv2005@zolt.gov.br>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ORV 2005 - Módulo Informante / respondent's module of the ORV 2005 survey")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"ORV 2005 - Módulo Informante / respondent's module of the ORV 2005 survey
 Português: o programa em que o estabelecimento de saúde preenche o
 questionário da pesquisa ORV 2005, executa a validação, imprime o
 questionário e grava o arquivo de entrega com o protocolo. Inclui a
 ferramenta de linha de comando orv.
 .
 English: the program in which a health establishment fills in the ORV 2005
 survey questionnaire, runs the consistency check, prints the questionnaire
 and writes the submission archive with its delivery receipt. Includes the
 command-line tool orv.")
set(CPACK_STRIP_FILES ON)
include(CPack)
