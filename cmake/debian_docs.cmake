# SPDX-License-Identifier: MIT
# What Debian keeps in /usr/share/doc/<package>: the licence in the machine-readable copyright
# format, made from LICENSE, and the Debian changelog, dated with the release, compressed as
# Debian compresses it (gzip -9n: no name, no time stamp). And the one lintian tag that does not
# apply, overridden where lintian looks for overrides.
set(doc_dir ${PROJECT_BINARY_DIR}/debian-doc)

# LICENSE is "MIT License", the copyright line, then the permission text; Debian calls that
# licence Expat. In the copyright file an empty line of the text is written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE does not read 'Copyright (c) ...' then 'Permission ...'")
endif()
set(licence_holder ${CMAKE_MATCH_1})
set(licence_text ${CMAKE_MATCH_2})
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
file(CONFIGURE OUTPUT ${doc_dir}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@
Upstream-Contact: @CPACK_DEBIAN_PACKAGE_MAINTAINER@
Source: @VASTREL_MAKER_URL@

Files: *
Copyright: @licence_holder@
License: Expat
@licence_text@
")

# The release date as a changelog dates it (RFC 5322), its weekday by Sakamoto's rule.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date ${VASTREL_RELEASE_DATE})
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "1${CMAKE_MATCH_2} - 100")
math(EXPR day "1${CMAKE_MATCH_3} - 100")
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR index "${month} - 1")
list(GET month_offsets ${index} offset)
set(y ${year})
if(month LESS 3)
  math(EXPR y "${year} - 1")
endif()
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday_name)
list(GET months ${index} month_name)
set(day_text ${CMAKE_MATCH_3})
set(changelog_date "${weekday_name}, ${day_text} ${month_name} ${year} 00:00:00 +0000")
file(CONFIGURE OUTPUT ${doc_dir}/changelog.Debian @ONLY CONTENT
"@CPACK_PACKAGE_NAME@ (@VASTREL_DEBIAN_VERSION@) unstable; urgency=medium

  * Vastrel @PROJECT_VERSION@, build @VASTREL_BUILD_NUMBER@, packaged for Debian.

 -- @CPACK_DEBIAN_PACKAGE_MAINTAINER@  @changelog_date@
")

set(changelog_gz ${doc_dir}/gz/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E copy ${doc_dir}/changelog.Debian ${doc_dir}/gz/changelog.Debian
  COMMAND gzip -9nf ${doc_dir}/gz/changelog.Debian
  DEPENDS ${doc_dir}/changelog.Debian
  VERBATIM)
add_custom_target(vastrel_debian_docs ALL DEPENDS ${changelog_gz})
install(FILES ${doc_dir}/copyright ${changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

# The package is made outside the Debian archive, so its first changelog entry has no
# intent-to-package bug to close.
file(CONFIGURE OUTPUT ${doc_dir}/lintian-overrides @ONLY CONTENT
"# Made outside the Debian archive: there is no intent-to-package bug to close.
@CPACK_PACKAGE_NAME@: initial-upload-closes-no-bugs
")
install(FILES ${doc_dir}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
