# Install-time step: writes the desktop entry with the full path of the installed program,
# under the prefix given to the installation. Expects QUILLET_DESKTOP_IN, QUILLET_DESKTOP_OUT
# and QUILLET_BINDIR (relative to the prefix).
set(program "${CMAKE_INSTALL_PREFIX}/${QUILLET_BINDIR}/quillet")
# The entry's Exec key: a path with characters the key reserves is quoted, and inside the
# quotes ", ` and $ are escaped, \ twice over (once for quoting, once for the string).
if(program MATCHES "[^A-Za-z0-9/._+-]")
    string(REPLACE "\\" "\\\\\\\\" program "${program}")
    string(REGEX REPLACE "([\"`$])" "\\\\\\1" program "${program}")
    set(program "\"${program}\"")
endif()
string(REPLACE "%" "%%" QUILLET_EXEC "${program}")
configure_file("${QUILLET_DESKTOP_IN}" "${QUILLET_DESKTOP_OUT}" @ONLY)
