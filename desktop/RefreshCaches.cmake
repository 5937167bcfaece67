# Install-time step: a direct installation refreshes the desktop's caches so that the file
# types, the entry and the icon show at once; a package (DESTDIR set) leaves that to the
# package manager. Expects QUILLET_DATADIR (relative to the prefix).
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/${QUILLET_DATADIR}")
find_program(update_mime update-mime-database)
find_program(update_desktop update-desktop-database)
find_program(update_icons gtk-update-icon-cache)
if(update_mime)
    execute_process(COMMAND "${update_mime}" "${share}/mime")
endif()
if(update_desktop)
    execute_process(COMMAND "${update_desktop}" -q "${share}/applications")
endif()
if(update_icons)
    execute_process(COMMAND "${update_icons}" -q -t -f "${share}/icons/hicolor")
endif()
