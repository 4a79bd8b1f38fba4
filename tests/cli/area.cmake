# The kill test of an import asks pxlib, an independent reader of the table
# format, whether every table it leaves is whole.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
if(TARGET cli_importa_crash_test)
    target_link_libraries(cli_importa_crash_test PRIVATE PkgConfig::PXLIB)
endif()
if(TARGET cli_tabela_test)
    target_link_libraries(cli_tabela_test PRIVATE PkgConfig::PXLIB)
endif()
