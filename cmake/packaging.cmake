# SPDX-License-Identifier: MIT
# The program's package, made by cpack in a build folder. On Linux that is the Debian package
# vastrel_<version>_<arch>.deb (./dev package) with what `cmake --install` puts under /usr; on
# Windows the folder `cmake --install` fills, as vastrel-<version>-win64.zip and as the installer
# vastrel-<version>-win64.exe.
set(CPACK_PACKAGE_NAME vastrel)
set(CPACK_PACKAGE_VENDOR "The Vastrel Authors")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VASTREL_MAKER_URL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "change the letter case of file names")
# Lines as Debian's extended description wants them, under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vastrel renames every entry of a directory, or a list of files, to UPPER or"
  "lower case and logs each rename. A rename never replaces another file, and"
  "case-only renames work on volumes that ignore case (FAT, exFAT, NTFS).")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(NOT WIN32)
  include(GNUInstallDirs)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # The first Debian revision of the project's version: 2.0-1. A package of software made
  # elsewhere has one, so it carries changelog.Debian.gz.
  set(VASTREL_DEBIAN_REVISION 1)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${VASTREL_DEBIAN_REVISION})
  set(VASTREL_DEBIAN_VERSION ${PROJECT_VERSION}-${VASTREL_DEBIAN_REVISION})
  # <name>_<version>-<revision>_<arch>.deb.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  string(REGEX REPLACE "^http://([^/:]+).*" "\\1" maker_host "${VASTREL_MAKER_URL}")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vastrel Authors <packages@${maker_host}>")
  # Depends from the libraries the program links (dpkg-shlibdeps): libqt6widgets6 and the rest.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The toolkit's own texts (file dialogs, message box buttons) in the user's language.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
  include(${CMAKE_CURRENT_LIST_DIR}/debian_docs.cmake)
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
  # The zip's and the installer's name, kept apart: include(CPack) leaves CPACK_PACKAGE_FILE_NAME
  # set to the source package's name.
  set(VASTREL_WINDOWS_PACKAGE ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_FILE_NAME ${VASTREL_WINDOWS_PACKAGE})
  set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
  # The installer's identity does not change with the version: a new version's installer finds
  # the old one's uninstall entry under the same key, removes it first (silently too, under /S)
  # and takes its place.
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_NSIS_DISPLAY_NAME "${PROJECT_NAME} ${PROJECT_VERSION}")
  # A 64-bit installer for a 64-bit program, into the 64-bit Program Files.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # A Start menu entry "Vastrel" for the program, which sits at the top of the folder.
  set(CPACK_PACKAGE_EXECUTABLES vastrel ${PROJECT_NAME})
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME vastrel.exe)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/resources/vastrel.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/resources/vastrel.ico)
  set(CPACK_NSIS_URL_INFO_ABOUT ${VASTREL_MAKER_URL})
  # "Change case with Vastrel" in Explorer's context menu of a folder and of a folder's
  # background, for every user: the classic verbs under the machine's Software\Classes, which
  # start the program with the folder in its directory field (%1: the folder clicked; %V: the
  # folder shown). The uninstaller takes both keys away. Verbatim: CPackConfig.cmake takes
  # these lines, quotes and backslashes and all, as they stand here.
  set(CPACK_VERBATIM_VARIABLES ON)
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr HKLM "Software\Classes\Directory\shell\Vastrel" "" "Change case with Vastrel"
  WriteRegStr HKLM "Software\Classes\Directory\shell\Vastrel" "Icon" '"$INSTDIR\vastrel.exe",0'
  WriteRegStr HKLM "Software\Classes\Directory\shell\Vastrel\command" "" '"$INSTDIR\vastrel.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\Directory\Background\shell\Vastrel" "" "Change case with Vastrel"
  WriteRegStr HKLM "Software\Classes\Directory\Background\shell\Vastrel" "Icon" '"$INSTDIR\vastrel.exe",0'
  WriteRegStr HKLM "Software\Classes\Directory\Background\shell\Vastrel\command" "" '"$INSTDIR\vastrel.exe" "%V"'
]=])
  # The parent "shell" keys go too when nothing else is left in them (no other verb, no value):
  # the installer made them where they were missing, and another program's stay.
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  DeleteRegKey HKLM "Software\Classes\Directory\shell\Vastrel"
  DeleteRegKey HKLM "Software\Classes\Directory\Background\shell\Vastrel"
  Push $0
  ClearErrors
  EnumRegValue $0 HKLM "Software\Classes\Directory\shell" 0
  IfErrors 0 vastrel_keep_shell
  DeleteRegKey /ifempty HKLM "Software\Classes\Directory\shell"
  vastrel_keep_shell:
  ClearErrors
  EnumRegValue $0 HKLM "Software\Classes\Directory\Background\shell" 0
  IfErrors 0 vastrel_keep_background_shell
  DeleteRegKey /ifempty HKLM "Software\Classes\Directory\Background\shell"
  vastrel_keep_background_shell:
  ClearErrors
  Pop $0
]=])
endif()

include(CPack)

# What the package must hold, for tests/package/check_package.sh: the test lane and ./dev package
# check their packages against this build's own facts.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package.env @ONLY CONTENT [[
PACKAGE='@CPACK_PACKAGE_NAME@'
VERSION='@VASTREL_DEBIAN_VERSION@'
APP_ID='@VASTREL_APP_ID@'
HOMEPAGE='@VASTREL_MAKER_URL@'
RELEASE_DATE='@VASTREL_RELEASE_DATE@'
CAPTION='@PROJECT_NAME@ @PROJECT_VERSION@'
]])
