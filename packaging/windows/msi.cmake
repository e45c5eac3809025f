# Makes the MSI from the four files the user gets, as a build step:
#
#   cmake -DSETTINGS=FILE -DFILES=DIR -DOUTPUT=MSI -P msi.cmake
#
# SETTINGS is the cross build's msi-settings.cmake (the version, the codes'
# namespace, the release's date, the tools); FILES holds dorlprint.exe,
# nodorlprint.exe, README.txt and LICENSE.txt; the MSI is written to
# OUTPUT, and the steps' files beside it, in OUTPUT.work/. The wine suite
# runs it too, on files of its own, as a rebuild would.
#
# The Windows Installer tells builds apart by their codes: one whose files
# differ is another product, one with the same files the same. So both
# codes are name-based UUIDs (version 5, in the UpgradeCode's namespace) of
# the version, a hash of the four files and hashes of the rest that goes
# into the MSI (step 3). Two builds of one tree give the same MSI, byte for
# byte: the dates in its cabinet come from the files' times, which are the
# release's, and those of its summary from wixl's clock, which faketime
# holds at the release's time (no msitools option sets them).
#
# wixl builds the MSI from dorlprint.wxs, finding each File's Source in the
# folder it runs in, and msibuild adds what this wixl cannot say:
#
#   the Environment table and the two actions that apply it: on install the
#     folder is appended to the system PATH ("=" set, "*" the machine's
#     variable, "[~];" after what is there), on uninstall it is taken off
#     again ("-");
#   the Upgrade table, whose first row finds every installed dorlprint up to
#     this version, this one included (VersionMaxInclusive, 0x200, beside
#     MigrateFeatures, 1), for RemoveExistingProducts to remove, and whose
#     second only detects a newer one, which stops the install;
#   the programs' version in the File table, as their version resources
#     give it; a versioned file has a language and no hash;
#   the package code, in the summary information (wixl makes a random one).
#
# So a later build of a version, whose files differ, replaces the installed
# one, and msiexec /x of the installed build's MSI removes it.
cmake_minimum_required(VERSION 3.25)
foreach(input SETTINGS FILES OUTPUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "usage: cmake -DSETTINGS=FILE -DFILES=DIR -DOUTPUT=MSI -P msi.cmake")
  endif()
endforeach()
include(${SETTINGS})

set(work ${OUTPUT}.work)
set(payload ${work}/files)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${payload})

# 1. The files, in a folder of this step's own, dated as the release; the
#    hash of their names and bytes.
set(names dorlprint.exe nodorlprint.exe README.txt LICENSE.txt)
set(payload_text "")
foreach(name IN LISTS names)
  file(COPY_FILE ${FILES}/${name} ${payload}/${name})
  file(SHA256 ${payload}/${name} hash)
  string(APPEND payload_text "${name} ${hash}\n")
endforeach()
list(TRANSFORM names PREPEND ${payload}/ OUTPUT_VARIABLE staged)
execute_process(COMMAND touch -d @${DORLPRINT_SOURCE_DATE_EPOCH} ${staged} COMMAND_ERROR_IS_FATAL ANY)
string(SHA256 payload_hash "${payload_text}")

# 2. The tables msibuild imports.
set(environment_table ${work}/Environment.idt)
file(WRITE ${environment_table}
  "Environment\tName\tValue\tComponent_\r\n"
  "s72\tl255\tL255\ts72\r\n"
  "Environment\tEnvironment\r\n"
  "PATH\t=-*PATH\t[~];[INSTALLDIR]\tdorlprint.exe\r\n")
set(upgrade_table ${work}/Upgrade.idt)
file(WRITE ${upgrade_table}
  "UpgradeCode\tVersionMin\tVersionMax\tLanguage\tAttributes\tRemove\tActionProperty\r\n"
  "s38\tS20\tS20\tS255\ti4\tS255\ts72\r\n"
  "Upgrade\tUpgradeCode\tVersionMin\tVersionMax\tLanguage\tAttributes\r\n"
  "{${DORLPRINT_MSI_UPGRADE_CODE}}\t\t${PROJECT_VERSION}\t\t513\t\tWIX_UPGRADE_DETECTED\r\n"
  "{${DORLPRINT_MSI_UPGRADE_CODE}}\t${PROJECT_VERSION}\t\t\t2\t\tWIX_DOWNGRADE_DETECTED\r\n")

# 3. The codes, from everything that goes into the MSI: the files, the
#    settings it states, the source, the tables and these steps. The
#    ProductCode follows the package code, so that no other package of an
#    installed product can come (Windows refuses one, error 1638): a package
#    that differs in anything is a new product, which the Upgrade table's
#    first row replaces.
set(inputs "${PROJECT_VERSION} ${DORLPRINT_WINDOWS_VERSION} ${DORLPRINT_SOURCE_DATE_EPOCH}
${DORLPRINT_MSI_MANUFACTURER}
${DORLPRINT_MSI_DESCRIPTION}
${payload_hash}
")
foreach(file ${DORLPRINT_WXS_TEMPLATE} ${environment_table} ${upgrade_table} ${CMAKE_CURRENT_LIST_FILE})
  file(SHA256 ${file} hash)
  string(APPEND inputs "${hash}\n")
endforeach()
string(UUID DORLPRINT_MSI_PRODUCT_CODE NAMESPACE ${DORLPRINT_MSI_UPGRADE_CODE}
  NAME "dorlprint product ${inputs}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${DORLPRINT_MSI_UPGRADE_CODE}
  NAME "dorlprint package ${inputs}" TYPE SHA1 UPPER)
set(wxs ${work}/dorlprint.wxs)
configure_file(${DORLPRINT_WXS_TEMPLATE} ${wxs} @ONLY)

# 4. The MSI, made at the release's time: faketime -f with a date and no
#    "@" stops the clock there.
set(ENV{SOURCE_DATE_EPOCH} ${DORLPRINT_SOURCE_DATE_EPOCH})
string(TIMESTAMP release_time "%Y-%m-%d %H:%M:%S" UTC)
set(insert_action "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES")
set(file_versions)
foreach(program dorlprint.exe nodorlprint.exe)
  list(APPEND file_versions
    -q "UPDATE `File` SET `Version` = '${DORLPRINT_WINDOWS_VERSION}', `Language` = '1033' WHERE `File` = '${program}'"
    -q "DELETE FROM `MsiFileHash` WHERE `File_` = '${program}'")
endforeach()
set(at_release_time ${CMAKE_COMMAND} -E env TZ=UTC ${DORLPRINT_FAKETIME} -f "${release_time}")
set(part ${work}/dorlprint.msi)
execute_process(COMMAND ${at_release_time} ${DORLPRINT_WIXL} -a x64 -o ${part} ${wxs}
  WORKING_DIRECTORY ${payload} COMMAND_ERROR_IS_FATAL ANY)
# msibuild takes -s last: its optional values would take what follows. The
# template, "x64;1033", is one argument, so the command is written out here
# rather than passed through a list.
execute_process(COMMAND ${at_release_time} ${DORLPRINT_MSIBUILD} ${part}
    -i ${environment_table} -i ${upgrade_table}
    -q "${insert_action} ('RemoveEnvironmentStrings', 3300)"
    -q "${insert_action} ('WriteEnvironmentStrings', 5200)"
    ${file_versions}
    -s "${DORLPRINT_MSI_DESCRIPTION}" "${DORLPRINT_MSI_MANUFACTURER}" "x64;1033" "{${package_code}}"
  COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${part} ${OUTPUT})
