# The Windows installer (NSIS) and zip (CPack): the program and the sample data program, the Qt,
# SQLite and compiler run-time DLLs they load, the Qt plugins, and the licence texts of all that is
# redistributed. Qt's DLLs stay separate files, so a user can replace them (LGPL-3).
# WINDOWS_LICENCES names the folder of licence texts that scripts/windows.sh collects.
set(APP_NAME TivrakTransferGridCol)
install(TARGETS TivrakTransferGridCol TivrakTransferJournal sample_data RUNTIME DESTINATION .)

# Qt looks for its plugins in the program's folder, in one folder per kind.
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql RUNTIME DESTINATION .)
foreach(plugin_and_kind
        QWindowsIntegrationPlugin:platforms QWindowsVistaStylePlugin:styles
        QSQLiteDriverPlugin:sqldrivers QODBCDriverPlugin:sqldrivers)
    string(REPLACE ":" ";" plugin_and_kind ${plugin_and_kind})
    list(GET plugin_and_kind 0 plugin)
    list(GET plugin_and_kind 1 kind)
    install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${plugin} LIBRARY DESTINATION ${kind})
endforeach()

# The one SQLite DLL (Qt's driver and the login library share it) and the compiler's run-time.
find_file(SQLITE_DLL sqlite3.dll PATH_SUFFIXES bin REQUIRED)
set(runtime_dlls ${SQLITE_DLL})
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH ${dll_path} dll_path)
    list(APPEND runtime_dlls ${dll_path})
endforeach()
install(FILES ${runtime_dlls} DESTINATION .)

configure_file(windows/THIRD-PARTY.txt.in THIRD-PARTY.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY.txt DESTINATION licences)
install(FILES copyright DESTINATION licences RENAME TivrakTransferGridCol-copyright.txt)
install(FILES /usr/share/doc/fonts-liberation2/copyright DESTINATION licences
        RENAME LiberationSans-OFL.txt)
install(DIRECTORY ${WINDOWS_LICENCES}/ DESTINATION licences)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME ${APP_NAME})
set(CPACK_PACKAGE_VENDOR ${APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Flytter lønns- og fakturatransaksjoner fra én lønnsinnstilling til en annen")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${APP_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${APP_NAME})
set(CPACK_PACKAGE_FILE_NAME ${APP_NAME}-${PROJECT_VERSION}-windows-x64)
# A Start-menu entry for the program and one for the journal window.
set(CPACK_PACKAGE_EXECUTABLES ${APP_NAME} ${APP_NAME} TivrakTransferJournal TivrakTransferJournal)
# The programs lie in the installation folder itself, not in CPack's default bin/.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY.txt)
# The installer installs for every user when run by an administrator, otherwise for the one user;
# "Apps & features" lists it with the program's icon and offers its uninstaller.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME ${APP_NAME})
set(CPACK_NSIS_DISPLAY_NAME ${APP_NAME})
set(CPACK_NSIS_INSTALLED_ICON_NAME ${APP_NAME}.exe)
set(CPACK_NSIS_MUI_ICON ${PROGRAM_ICON})
set(CPACK_NSIS_MUI_UNIICON ${PROGRAM_ICON})
set(CPACK_NSIS_CONTACT "tivraktransfergridcol@example.org")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer, like the program: it runs where 32-bit programs cannot, writes the 64-bit
# registry and needs no WOW64 layer.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
include(CPack)
