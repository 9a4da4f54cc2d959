# Installation by the platform's conventions, and the Debian package made from it.
#   PREFIX/bin                         nexum, nexum64, nexum-carbon
#   PREFIX/share/nexum/system          the system directory (found from the programs' own place:
#                                      engine/base/installdir.cpp looks in ../share/nexum/system),
#                                      a folder of its own, so that with the prefix ~/.local it
#                                      stays apart from the user's files in ~/.local/share/nexum
#   PREFIX/share/applications          the windowed programs' desktop entries
#   PREFIX/share/icons/hicolor/NxN/apps  their icons
#   PREFIX/share/mime/packages         the file types they open
#   PREFIX/include/nexum_plugin.h      the C header plug-ins are written against (/usr/include
#                                      from the package, where a C compiler looks by itself)
# bin and share stay side by side whatever GNUInstallDirs would say, since the programs find
# their system directory by that relation.
#
# An install records what it put there, files and the folders it made, in
# PREFIX/share/nexum/system/installed.txt, which scripts/uninstall.sh reads: the build's own
# install_manifest.txt may be gone or rewritten (by cpack) by then. The record names them
# relative to PREFIX ("." the prefix itself), so that a copied or moved prefix uninstalls where it is. A package's staging install
# records nothing; the package manager removes a package.
set(nx_sysdest share/nexum/system)
set(nx_record ${nx_sysdest}/installed.txt)
# Every folder the install writes into, parents first.
set(nx_dirs bin include share share/nexum ${nx_sysdest})
file(GLOB_RECURSE nx_sysdirs LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/system ${PROJECT_SOURCE_DIR}/system/*)
list(SORT nx_sysdirs)
foreach(d ${nx_sysdirs})
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/system/${d})
    list(APPEND nx_dirs ${nx_sysdest}/${d})
  endif()
endforeach()
list(APPEND nx_dirs share/applications share/mime share/mime/packages share/icons share/icons/hicolor)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND nx_dirs share/icons/hicolor/${size}x${size} share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Before anything is copied: the folders that are not there yet (the prefix itself included).
install(CODE "
set(nx_recording OFF)
if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
  set(nx_recording ON)
  set(nx_new_dirs)
  foreach(d \"\" ${nx_dirs})
    set(p \"\${CMAKE_INSTALL_PREFIX}/\${d}\")
    string(REGEX REPLACE \"/+$\" \"\" p \"\${p}\")
    if(NOT IS_DIRECTORY \"\${p}\")
      list(APPEND nx_new_dirs \"\${p}\")
    endif()
  endforeach()
endif()
")

install(TARGETS nexum nexum64 nexum-carbon RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/system/ DESTINATION ${nx_sysdest} PATTERN README.md EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/nexum64.desktop ${PROJECT_SOURCE_DIR}/desktop/nexum-carbon.desktop
  DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/nexum-mime.xml DESTINATION share/mime/packages RENAME nexum.xml)
install(FILES ${PROJECT_SOURCE_DIR}/engine/interp/nexum_plugin.h DESTINATION include)
foreach(program nexum64 nexum-carbon)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/${program}-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${program}.png)
  endforeach()
endforeach()

# After everything: the record, joined with an earlier install's into the same prefix, so that
# installing twice still uninstalls the folders the first install made.
install(CODE "
if(nx_recording)
  set(nx_rec \"\${CMAKE_INSTALL_PREFIX}/${nx_record}\")
  set(nx_files \${CMAKE_INSTALL_MANIFEST_FILES})
  set(nx_folders \${nx_new_dirs})
  # A name relative to the prefix, empty for one outside it (an older record's full names).
  get_filename_component(nx_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  function(nx_relative path out)
    get_filename_component(path \"\${path}\" ABSOLUTE)
    set(r \"\")
    if(path STREQUAL nx_prefix)
      set(r .)
    else()
      string(LENGTH \"\${nx_prefix}/\" n)
      string(SUBSTRING \"\${path}/\" 0 \${n} head)
      if(head STREQUAL \"\${nx_prefix}/\")
        string(SUBSTRING \"\${path}\" \${n} -1 r)
      endif()
    endif()
    set(\${out} \"\${r}\" PARENT_SCOPE)
  endfunction()
  # A line of a record: relative to the prefix, or an older record's full name.
  function(nx_recorded path out)
    if(IS_ABSOLUTE \"\${path}\")
      nx_relative(\"\${path}\" r)
    else()
      set(r \"\${path}\")
    endif()
    set(\${out} \"\${r}\" PARENT_SCOPE)
  endfunction()
  if(EXISTS \"\${nx_rec}\")
    file(STRINGS \"\${nx_rec}\" nx_old)
    foreach(l \${nx_old})
      # The match is read on a line of its own: an if's arguments are expanded before it runs.
      if(l MATCHES \"^file (.*)$\")
        nx_recorded(\"\${CMAKE_MATCH_1}\" r)
        if(NOT r STREQUAL \"\" AND EXISTS \"\${CMAKE_INSTALL_PREFIX}/\${r}\")
          list(APPEND nx_files \"\${CMAKE_INSTALL_PREFIX}/\${r}\")
        endif()
      elseif(l MATCHES \"^folder (.*)$\")
        nx_recorded(\"\${CMAKE_MATCH_1}\" r)
        if(r STREQUAL .)
          list(APPEND nx_folders \"\${CMAKE_INSTALL_PREFIX}\")
        elseif(NOT r STREQUAL \"\" AND IS_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}/\${r}\")
          list(APPEND nx_folders \"\${CMAKE_INSTALL_PREFIX}/\${r}\")
        endif()
      endif()
    endforeach()
  endif()
  list(APPEND nx_files \"\${nx_rec}\")
  list(REMOVE_DUPLICATES nx_files)
  list(REMOVE_DUPLICATES nx_folders)
  set(nx_text \"\")
  foreach(f \${nx_files})
    nx_relative(\"\${f}\" r)
    if(NOT r STREQUAL \"\")
      string(APPEND nx_text \"file \${r}\\n\")
    endif()
  endforeach()
  foreach(d \${nx_folders})
    nx_relative(\"\${d}\" r)
    if(NOT r STREQUAL \"\")
      string(APPEND nx_text \"folder \${r}\\n\")
    endif()
  endforeach()
  message(STATUS \"Recording: \${nx_rec}\")
  file(WRITE \"\${nx_rec}\" \"\${nx_text}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${nx_rec}\")
endif()
")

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
# Removing the package takes the ado-file updates written into its system directory too.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
