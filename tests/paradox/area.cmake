# pxlib is the independent judge of our table files; only the interop test
# links it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
if(TARGET paradox_pxlib_test)
    target_link_libraries(paradox_pxlib_test PRIVATE PkgConfig::PXLIB)
endif()
if(TARGET paradox_foreign_test)
    target_link_libraries(paradox_foreign_test PRIVATE PkgConfig::PXLIB)
endif()
