# The Debian package `make package` builds: both programs, the metafile
# child, the desktop entry, the icon and the README. Its dependencies are
# read by dpkg-shlibdeps from the shared libraries the programs link, so a
# library a program starts to use comes along without a list kept here.
include(GNUInstallDirs)

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tabulon)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabulon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tabulon developers <tabulon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a spreadsheet of contacts into an address book")
set(CPACK_PACKAGE_DESCRIPTION
    "Opens Excel (.xls, .xlsx, .xlsm), OpenDocument (.ods) and delimited-text\n\
(.csv, .tsv) contact lists, pairs their columns with contact fields and\n\
writes vCard 2.1, 3.0 or 4.0 address books. Provides the window (tabulon)\n\
and the command line (xls2vcf).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libwmf draws nothing without the URW fonts it maps a metafile's fonts to;
# no shared library says so, so it is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35")
# The window is laid out in Tahoma; without it Qt draws another font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
# The debug information stays in the build; the package carries none.
set(CPACK_STRIP_FILES ON)
include(CPack)
