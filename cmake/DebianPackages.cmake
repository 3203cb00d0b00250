# find_package() for the libraries the build needs, with a one-line answer when one is missing:
# the Debian package that provides it (scripts/setup.sh installs the same packages; `make setup`).
# Every missing package is named during configure; configure then stops at the end of the file
# that included this one, so one run lists all of them.

file(READ "${CMAKE_CURRENT_LIST_DIR}/../scripts/setup.sh" _gowb_setup_sh)

# Reports <what> as missing and names <debian_package>, which must be in scripts/setup.sh's list.
function(gowb_missing what debian_package)
  if(NOT _gowb_setup_sh MATCHES "[ \n(]${debian_package}[ \n)]")
    message(AUTHOR_WARNING "${debian_package} is not in scripts/setup.sh's package list; add it there")
  endif()
  message(NOTICE "gowb: ${what} not found: install the Debian package ${debian_package}")
  set_property(GLOBAL APPEND PROPERTY GOWB_MISSING_PACKAGES ${debian_package})
endfunction()

function(_gowb_stop_if_missing)
  get_property(missing GLOBAL PROPERTY GOWB_MISSING_PACKAGES)
  if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing " " missing)
    message(FATAL_ERROR "Missing Debian packages (see above): ${missing}. `make setup` installs them.")
  endif()
endfunction()
cmake_language(DEFER CALL _gowb_stop_if_missing)

# gowb_find_package(<package> <debian_package> [find_package arguments...])
macro(gowb_find_package package debian_package)
  find_package(${package} ${ARGN} QUIET)
  if(NOT ${package}_FOUND)
    gowb_missing("${package}" ${debian_package})
  endif()
endmacro()

# gowb_require_target(<imported target> <debian_package>): for a part of a package that its
# CMake files only define when another Debian package is installed (GTest::gmock).
function(gowb_require_target target debian_package)
  if(NOT TARGET ${target})
    gowb_missing("${target}" ${debian_package})
  endif()
endfunction()

# gowb_find_qt6(<component>...): Qt 6 modules, each reported by the module that is missing in the
# chain (Qt6Charts needs Qt6OpenGL, which qt6-base-dev only recommends).
macro(gowb_find_qt6)
  find_package(Qt6 COMPONENTS ${ARGN} QUIET)
  if(NOT Qt6_FOUND)
    get_property(_gowb_missing_before GLOBAL PROPERTY GOWB_MISSING_PACKAGES)
    if(NOT Qt6_DIR OR NOT EXISTS "${Qt6_DIR}/Qt6Config.cmake")
      gowb_missing("Qt6" qt6-base-dev)
    endif()
    block()
      # Qt modules: missing when their CMake files are absent beside Qt6's own, so that one run
      # names all of them (a module that is present but whose dependency is missing is covered by
      # that dependency's line).
      foreach(_gowb_pair "Core;qt6-base-dev" "Gui;qt6-base-dev" "Widgets;qt6-base-dev"
                         "Test;qt6-base-dev" "OpenGL;libqt6opengl6-dev;Qt6Charts"
                         "OpenGLWidgets;qt6-base-dev" "Charts;qt6-charts-dev")
        list(GET _gowb_pair 0 _gowb_name)
        list(GET _gowb_pair 1 _gowb_deb)
        set(_gowb_what "Qt6${_gowb_name}")
        if(_gowb_pair MATCHES ";Qt6[A-Za-z]+$")
          list(GET _gowb_pair 2 _gowb_user)
          set(_gowb_what "${_gowb_what} (needed by ${_gowb_user})")
        endif()
        get_property(_gowb_missing GLOBAL PROPERTY GOWB_MISSING_PACKAGES)
        if(NOT EXISTS "${Qt6_DIR}/../Qt6${_gowb_name}/Qt6${_gowb_name}Config.cmake"
           AND NOT _gowb_deb IN_LIST _gowb_missing)
          gowb_missing("${_gowb_what}" ${_gowb_deb})
        endif()
      endforeach()
      get_property(_gowb_missing_after GLOBAL PROPERTY GOWB_MISSING_PACKAGES)
      if("${_gowb_missing_after}" STREQUAL "${_gowb_missing_before}")
        # Not one of the known causes: show Qt's own reason.
        message(FATAL_ERROR "Qt 6 (${ARGN}) not found: ${Qt6_NOT_FOUND_MESSAGE}")
      endif()
    endblock()
  endif()
endmacro()
