# Install rules and the Debian packages (`make deb`, CPack): gowb and gowb-cli, the scripts a user
# runs, the docs with the illustrated guide, example influence kernels, the manual pages (help2man
# over the programs' own --help), the desktop entry and the icon, bash completion for gowb-cli (the
# package gowb); the Dask driver as gowb-distributed (the package gowb-distributed, whose Dask
# dependencies would otherwise come with every install of gowb).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME gowb)

set(GOWB_MAINTAINER "gowb developers <gowb-developers@example.org>"
    CACHE STRING "The Maintainer of the Debian package: name <address>")

find_program(GOWB_HELP2MAN help2man)
if(NOT GOWB_HELP2MAN)
  gowb_missing("help2man (the manual pages)" help2man)
endif()

set(gowb_pack ${CMAKE_SOURCE_DIR}/packaging)
set(gowb_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${gowb_out})

# The Dask driver under the name it is installed as, so that its help and manual page name it so.
add_custom_command(OUTPUT ${gowb_out}/gowb-distributed
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/scripts/distributed.py ${gowb_out}/gowb-distributed
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/distributed.py)

# Manual pages: help2man over --help and --version; gowb-cli's page adds every command's own --help.
set(gowb_h2m ${GOWB_HELP2MAN} --no-info --no-discard-stderr)
add_custom_command(OUTPUT ${gowb_out}/gowb-cli.1 ${gowb_out}/gowb-cli.1.gz
  COMMAND /usr/bin/python3 ${gowb_pack}/command_pages.py $<TARGET_FILE:gowb-cli> ${gowb_out}/gowb-cli-commands.h2m
  COMMAND ${gowb_h2m} --include=${gowb_pack}/gowb-cli.h2m --include=${gowb_out}/gowb-cli-commands.h2m
          --output=${gowb_out}/gowb-cli.1 $<TARGET_FILE:gowb-cli>
  COMMAND gzip -9nkf ${gowb_out}/gowb-cli.1
  DEPENDS gowb-cli ${gowb_pack}/command_pages.py ${gowb_pack}/gowb-cli.h2m)
add_custom_command(OUTPUT ${gowb_out}/gowb.1 ${gowb_out}/gowb.1.gz
  COMMAND ${gowb_h2m} --include=${gowb_pack}/gowb.h2m --output=${gowb_out}/gowb.1 $<TARGET_FILE:gowb>
  COMMAND gzip -9nkf ${gowb_out}/gowb.1
  DEPENDS gowb ${gowb_pack}/gowb.h2m)
add_custom_command(OUTPUT ${gowb_out}/gowb-distributed.1 ${gowb_out}/gowb-distributed.1.gz
  COMMAND ${gowb_h2m} --version-string=${PROJECT_VERSION} --include=${gowb_pack}/gowb-distributed.h2m
          --output=${gowb_out}/gowb-distributed.1 ${gowb_out}/gowb-distributed
  COMMAND gzip -9nkf ${gowb_out}/gowb-distributed.1
  DEPENDS ${gowb_out}/gowb-distributed ${gowb_pack}/gowb-distributed.h2m)

# Example influence kernels (what scripts/make_kernel.py writes by default).
add_custom_command(OUTPUT ${gowb_out}/data/kernel19.dat ${gowb_out}/data/kernel9.dat
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/make_kernel.py --folder ${gowb_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_kernel.py)

configure_file(${gowb_pack}/changelog.in ${gowb_out}/changelog @ONLY)
add_custom_command(OUTPUT ${gowb_out}/changelog.gz
  COMMAND gzip -9nkf ${gowb_out}/changelog
  DEPENDS ${gowb_out}/changelog)

add_custom_target(gowb_install_files ALL DEPENDS
  ${gowb_out}/gowb-cli.1.gz ${gowb_out}/gowb.1.gz ${gowb_out}/gowb-distributed.1.gz
  ${gowb_out}/data/kernel19.dat ${gowb_out}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(gowb_share ${CMAKE_INSTALL_DATADIR}/gowb)
install(TARGETS gowb gowb-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${gowb_out}/gowb-distributed DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT distributed)
install(FILES ${gowb_out}/gowb-distributed.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT distributed)
install(FILES ${gowb_pack}/copyright ${gowb_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gowb-distributed COMPONENT distributed)
# The user's scripts: kernels, the NumPy checks, and the generators of small collections the guide's
# first session starts from (make_sgf_games.py imports make_games.py from beside it).
install(PROGRAMS scripts/make_kernel.py scripts/check_tables.py scripts/check_heldout.py
                 bench/make_games.py bench/make_sgf_games.py
        DESTINATION ${gowb_share}/scripts)
install(FILES ${gowb_out}/data/kernel19.dat ${gowb_out}/data/kernel9.dat DESTINATION ${gowb_share}/data)
install(FILES ${gowb_out}/gowb.1.gz ${gowb_out}/gowb-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md docs/guide.md docs/formats.md docs/heldout.md docs/moves.md docs/heldout.png docs/heldout-view.png
              docs/long-work.png
              ${gowb_pack}/copyright ${gowb_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/guide/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide FILES_MATCHING PATTERN "*.png")
install(FILES ${gowb_pack}/gowb.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${gowb_pack}/icons/gowb.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${gowb_pack}/icons/gowb-${size}.png RENAME gowb.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${gowb_pack}/gowb-cli.bash-completion RENAME gowb-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# What `cmake --install` puts in place, checked in a fresh prefix.
add_test(NAME install_tree COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/scripts/install_test.py ${CMAKE_BINARY_DIR})
set_tests_properties(install_tree PROPERTIES TIMEOUT ${GOWB_TEST_TIMEOUT})

# The Debian packages. gowb depends on what dpkg-shlibdeps finds in the binaries, on the Qt platform
# plugins (which Qt only recommends), on python3 for the scripts and on a font with Cyrillic glyphs
# for the second window's captions; NumPy (the check scripts) is recommended. gowb-distributed
# depends on gowb of the same version and recommends Dask.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL gowb distributed)
set(CPACK_PACKAGE_NAME gowb)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GOWB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_GOWB_PACKAGE_NAME gowb)
set(CPACK_DEBIAN_GOWB_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GOWB_PACKAGE_DEPENDS "python3, qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_GOWB_PACKAGE_RECOMMENDS "python3-numpy, bash-completion")
set(CPACK_DEBIAN_GOWB_PACKAGE_SUGGESTS gowb-distributed)
# The first line is the synopsis; CPack indents the others by one blank.
set(CPACK_COMPONENT_GOWB_DESCRIPTION "workbench for research on the game of Go
gowb is a desktop program for a researcher who studies which features of a
Go position go with winning moves. It edits a Go board with the mouse, loads,
replays and saves game records, lets a small engine play itself, turns
collections of games into binary sample files, builds tables of those samples
and deciphers them with a pairwise-agreement model and a decision tree, rates
candidate moves with the model and computes Zhegalkin polynomials.
.
gowb-cli offers the same core on the command line.")

set(CPACK_DEBIAN_DISTRIBUTED_PACKAGE_NAME gowb-distributed)
set(CPACK_DEBIAN_DISTRIBUTED_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DISTRIBUTED_PACKAGE_DEPENDS "gowb (= ${PROJECT_VERSION}), python3")
set(CPACK_DEBIAN_DISTRIBUTED_PACKAGE_RECOMMENDS "python3-dask, python3-distributed")
set(CPACK_COMPONENT_DISTRIBUTED_DESCRIPTION "Dask driver of the Go research workbench
gowb-distributed converts and counts a large collection of SGF games shard by
shard on Dask workers, each running gowb-cli, and writes the model of the
whole collection.")
include(CPack)
