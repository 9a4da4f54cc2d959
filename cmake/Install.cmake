# Installation by the platform's conventions, and the Debian package made from it.
#   PREFIX/bin                         nexum, nexum64, nexum-carbon
#   PREFIX/share/nexum                 the system directory (found from the programs' own place:
#                                      engine/base/installdir.cpp looks in ../share/nexum)
#   PREFIX/share/applications          the windowed programs' desktop entries
#   PREFIX/share/icons/hicolor/NxN/apps  their icons
#   PREFIX/share/mime/packages         the file types they open
# bin and share stay side by side whatever GNUInstallDirs would say, since the programs find
# their system directory by that relation.
install(TARGETS nexum nexum64 nexum-carbon RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/system/ DESTINATION share/nexum PATTERN README.md EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/nexum64.desktop ${PROJECT_SOURCE_DIR}/desktop/nexum-carbon.desktop
  DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/nexum-mime.xml DESTINATION share/mime/packages RENAME nexum.xml)
foreach(program nexum64 nexum-carbon)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/${program}-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${program}.png)
  endforeach()
endforeach()

# The package's version is the program's own (vernum 1010 is 10.1).
file(STRINGS ${PROJECT_SOURCE_DIR}/engine/interp/interp_state.cpp nx_vernum_line REGEX "^int vernum = [0-9]+;")
string(REGEX MATCH "[0-9]+" nx_vernum "${nx_vernum_line}")
if(NOT nx_vernum)
  message(FATAL_ERROR "no vernum in engine/interp/interp_state.cpp")
endif()
math(EXPR nx_major "${nx_vernum} / 100")
math(EXPR nx_minor "${nx_vernum} % 100 / 10")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nexum)
set(CPACK_PACKAGE_VERSION ${nx_major}.${nx_minor})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics package with a command language")
set(CPACK_PACKAGE_DESCRIPTION "Nexum runs a command language against one dataset held in memory:
data management, expressions, estimation, matrices, the matrix language
Lumo, graphics, a package installer and dialogs. It has a terminal and
batch program (nexum) and two windowed programs (nexum64, and
nexum-carbon, the older engine build).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Nexum developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The shared libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Programs run on request, not linked: xdg-open for web pages and files, lp for printing, aplay for
# the done sound, unixODBC's driver manager for odbc.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, cups-client, alsa-utils, unixodbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xvfb")
include(CPack)
