# The Windows program's resources: its icon (written at build time by tools/windows_icon, run
# through the cross build's emulator) and its version record, from the project's one version.
set(PROGRAM_ICON ${CMAKE_CURRENT_BINARY_DIR}/TivrakTransferGridCol.ico)
add_custom_command(OUTPUT ${PROGRAM_ICON}
    COMMAND windows_icon ${PROGRAM_ICON}
    DEPENDS windows_icon
    COMMENT "Writing the program's icon")
configure_file(TivrakTransferGridCol.rc.in TivrakTransferGridCol.rc @ONLY)
set(resources ${CMAKE_CURRENT_BINARY_DIR}/TivrakTransferGridCol.rc)
set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${PROGRAM_ICON})
target_sources(TivrakTransferGridCol PRIVATE ${resources})
# A window program: no console opens beside the dialog.
set_target_properties(TivrakTransferGridCol PROPERTIES WIN32_EXECUTABLE ON)
