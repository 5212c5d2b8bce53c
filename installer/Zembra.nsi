; The setup program of Zembra: installs the program under Program Files (the 64-bit one for
; the 64-bit build), a Start-menu shortcut and the entry that uninstalls it; optionally the
; start with Windows. Built by the `installer` target (cmake/targets/installer.cmake), which
; passes ZEMBRA_ARCH (win32|win64), ZEMBRA_FACTS, ZEMBRA_STAGE (the four files), ZEMBRA_ICON
; and ZEMBRA_OUTFILE.
;
; Command line: /S silent; /D=folder the installation folder (last, unquoted, a full
; path: a relative one is refused with exit code 2); /AUTORUN start with Windows (also in
; silent mode). An upgrade keeps the choice it finds; a silent one that had to close a
; running Zembra starts it again, as the user of the desktop.
; One installation per machine: installing to another folder moves the installation (the
; old one is uninstalled first, its settings file moves along when the new folder has
; none); if the old one cannot be uninstalled, nothing changes and the setup says so.
; The uninstaller: /S silent; /REMOVESETTINGS removes the user's settings too. Its copy in
; the temporary folder is removed as it ends, or at the next restart.

Unicode true
!include "${ZEMBRA_FACTS}"
!if "${ZEMBRA_ARCH}" == "win64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh

!define ZEMBRA_PUBLISHER "Tolun Team"
!define ZEMBRA_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${ZEMBRA_TITLE}"
!define ZEMBRA_EXE "Zembra.exe"
!define ZEMBRA_SETTINGS "Zembra.ini"
!define ZEMBRA_UNINSTALLER "Uninstall.exe"
!define ZEMBRA_CLOSE_WAIT_STEPS 40  ; of 250 ms: how long a running copy may take to close

Name "${ZEMBRA_TITLE} ${ZEMBRA_VERSION}"
OutFile "${ZEMBRA_OUTFILE}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
!if "${ZEMBRA_ARCH}" == "win64"
  InstallDir "$PROGRAMFILES64\${ZEMBRA_TITLE}"
!else
  InstallDir "$PROGRAMFILES\${ZEMBRA_TITLE}"
!endif
; An upgrade goes where the last installation went.
InstallDirRegKey HKLM "${ZEMBRA_UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${ZEMBRA_VERSION_QUAD}"
VIAddVersionKey "ProductName" "${ZEMBRA_TITLE}"
VIAddVersionKey "ProductVersion" "${ZEMBRA_VERSION}"
VIAddVersionKey "FileVersion" "${ZEMBRA_VERSION}"
VIAddVersionKey "FileDescription" "${ZEMBRA_TITLE} ${ZEMBRA_VERSION} setup"
VIAddVersionKey "CompanyName" "${ZEMBRA_PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (C) ${ZEMBRA_RELEASE_YEAR} ${ZEMBRA_TITLE} developers"

!define MUI_ICON "${ZEMBRA_ICON}"
!define MUI_UNICON "${ZEMBRA_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(TextStartNow)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsDesktopUser
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

LangString TextProgram ${LANG_ENGLISH} "${ZEMBRA_TITLE} (program, texts and Start-menu shortcut)"
LangString TextAutoRun ${LANG_ENGLISH} "Start ${ZEMBRA_TITLE} when Windows starts"
LangString TextStartNow ${LANG_ENGLISH} "Start ${ZEMBRA_TITLE} now"
LangString TextRemoveSettings ${LANG_ENGLISH} "Remove my ${ZEMBRA_TITLE} settings"
LangString TextClosing ${LANG_ENGLISH} "${ZEMBRA_TITLE} is running. It will be closed now (its settings are saved) so that its files can be replaced.$\r$\n$\r$\nChoose OK to go on, Cancel to stop."
LangString TextStillRunning ${LANG_ENGLISH} "${ZEMBRA_TITLE} is still running. Close it, then choose Retry."
LangString TextAbort ${LANG_ENGLISH} "${ZEMBRA_TITLE} is still running: nothing was changed."
LangString TextRelativeFolder ${LANG_ENGLISH} "The installation folder must be a full path, such as C:\Program Files\${ZEMBRA_TITLE}."
LangString TextMoveFailed ${LANG_ENGLISH} "${ZEMBRA_TITLE} is installed in $OldDir and could not be uninstalled there. Uninstall it first, then install it again: nothing was changed."

; The installation found at the start (empty when none) and whether a running copy was
; closed for this run.
Var OldDir
Var ClosedRunning

; --- a running Zembra --------------------------------------------------------------
; Every running copy holds the instance marker (a named mutex) for as long as it lives:
; while it exists, some copy runs. Each copy's widget window is asked to close, which
; saves its settings and ends it; the marker goes with the last one.
!macro ZEMBRA_CLOSE_RUNNING un
Function ${un}ZembraRunning
  ; 0x00100000 = SYNCHRONIZE: only to see whether the marker exists.
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${ZEMBRA_INSTANCE_MARKER}") p.r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

Function ${un}ZembraClose
  Push $0
  Push $1
  Push $2
  Call ${un}ZembraRunning
  ${If} $0 = 1
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(TextClosing)" /SD IDOK IDOK close
    Abort "$(TextAbort)"
  close:
    StrCpy $ClosedRunning 1
    StrCpy $2 0
    ${Do}
      ; Another window of the class appears when one copy ends and the next is found.
      FindWindow $1 "${ZEMBRA_WINDOW_CLASS}"
      ${If} $1 P<> 0
        System::Call 'user32::PostMessageW(p r1, i ${WM_CLOSE}, p 0, p 0)'
      ${EndIf}
      Sleep 250
      Call ${un}ZembraRunning
      ${If} $0 = 0
        ${Break}
      ${EndIf}
      IntOp $2 $2 + 1
      ${If} $2 >= ${ZEMBRA_CLOSE_WAIT_STEPS}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(TextStillRunning)" /SD IDCANCEL IDRETRY retry
        Abort "$(TextAbort)"
      retry:
        StrCpy $2 0
      ${EndIf}
    ${Loop}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro ZEMBRA_CLOSE_RUNNING ""
!insertmacro ZEMBRA_CLOSE_RUNNING "un."

; The Run value names the executable in quotes, as "Zembra.exe /install" writes it; that
; of this folder or of the installation found at the start is ours.
Function RunValueIsOurs
  ClearErrors
  ReadRegStr $0 HKLM "${ZEMBRA_RUN_KEY}" "${ZEMBRA_RUN_VALUE}"
  ${If} ${Errors}
    StrCpy $0 0
  ${ElseIf} $0 == '"$INSTDIR\${ZEMBRA_EXE}"'
  ${OrIf} $0 == "$INSTDIR\${ZEMBRA_EXE}"
    StrCpy $0 1
  ${ElseIf} $OldDir != ""
  ${AndIf} $0 == '"$OldDir\${ZEMBRA_EXE}"'
    StrCpy $0 1
  ${ElseIf} $OldDir != ""
  ${AndIf} $0 == "$OldDir\${ZEMBRA_EXE}"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

; $0: 1 when $0 is a full path ("C:\..." or "\\server\..."), else 0.
Function IsFullPath
  Push $1
  StrCpy $1 $0 2 1
  ${If} $1 == ":\"
    StrCpy $0 1
  ${Else}
    StrCpy $1 $0 2
    ${If} $1 == "\\"
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  Pop $1
FunctionEnd

; Started through the desktop's shell, so that the program runs as the desktop's user and
; not with the setup's raised rights.
Function StartAsDesktopUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\${ZEMBRA_EXE}"'
FunctionEnd

; The installation found at the start is elsewhere: it is uninstalled (its uninstaller,
; run in place, removes its files, shortcut, Run value and entry), and its settings file
; moves here unless this folder has one.
Function MoveInstallation
  ${If} ${FileExists} "$OldDir\${ZEMBRA_UNINSTALLER}"
    ClearErrors
    ExecWait '"$OldDir\${ZEMBRA_UNINSTALLER}" /S _?=$OldDir' $0
    ${If} ${Errors}
    ${OrIf} $0 <> 0
      MessageBox MB_OK|MB_ICONSTOP "$(TextMoveFailed)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    ; Run in place, it could not remove itself.
    Delete "$OldDir\${ZEMBRA_UNINSTALLER}"
  ${Else}
    ; Its folder is gone: what it left in the registry is this setup's to remove.
    Call RunValueIsOurs
    ${If} $0 = 1
      DeleteRegValue HKLM "${ZEMBRA_RUN_KEY}" "${ZEMBRA_RUN_VALUE}"
    ${EndIf}
    DeleteRegKey HKLM "${ZEMBRA_UNINSTALL_KEY}"
  ${EndIf}
  ${If} ${FileExists} "$OldDir\${ZEMBRA_SETTINGS}"
  ${AndIfNot} ${FileExists} "$INSTDIR\${ZEMBRA_SETTINGS}"
    CreateDirectory "$INSTDIR"
    CopyFiles /SILENT "$OldDir\${ZEMBRA_SETTINGS}" "$INSTDIR"
    ${If} ${FileExists} "$INSTDIR\${ZEMBRA_SETTINGS}"
      Delete "$OldDir\${ZEMBRA_SETTINGS}"
    ${EndIf}
  ${EndIf}
  RMDir "$OldDir"
FunctionEnd

; --- installing ----------------------------------------------------------------------
Section "$(TextProgram)" SecProgram
  SectionIn RO
  Call ZembraClose
  ${If} $OldDir != ""
  ${AndIf} $OldDir != $INSTDIR
    Call MoveInstallation
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; Only the program's own files: a Zembra.ini here is the user's, and an upgrade keeps it.
  File "${ZEMBRA_STAGE}\${ZEMBRA_EXE}"
  File "${ZEMBRA_STAGE}\ReadMe.txt"
  File "${ZEMBRA_STAGE}\History.txt"
  File "${ZEMBRA_STAGE}\Copyrights.txt"
  WriteUninstaller "$INSTDIR\${ZEMBRA_UNINSTALLER}"

  SetShellVarContext all
  CreateShortCut "$SMPROGRAMS\${ZEMBRA_TITLE}.lnk" "$INSTDIR\${ZEMBRA_EXE}" "" "$INSTDIR\${ZEMBRA_EXE}" 0

  WriteRegStr HKLM "${ZEMBRA_UNINSTALL_KEY}" "DisplayName" "${ZEMBRA_TITLE}"
  WriteRegStr HKLM "${ZEMBRA_UNINSTALL_KEY}" "DisplayVersion" "${ZEMBRA_VERSION}"
  WriteRegStr HKLM "${ZEMBRA_UNINSTALL_KEY}" "Publisher" "${ZEMBRA_PUBLISHER}"
  WriteRegStr HKLM "${ZEMBRA_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${ZEMBRA_EXE},0"
  WriteRegStr HKLM "${ZEMBRA_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${ZEMBRA_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${ZEMBRA_UNINSTALLER}"'
  WriteRegStr HKLM "${ZEMBRA_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${ZEMBRA_UNINSTALLER}" /S'
  WriteRegStr HKLM "${ZEMBRA_UNINSTALL_KEY}" "URLInfoAbout" "${ZEMBRA_WEB_ADDRESS}"
  WriteRegDWORD HKLM "${ZEMBRA_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ZEMBRA_UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${ZEMBRA_UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Written here rather than by running "Zembra.exe /install", which would ask again.
Section /o "$(TextAutoRun)" SecAutoRun
  WriteRegStr HKLM "${ZEMBRA_RUN_KEY}" "${ZEMBRA_RUN_VALUE}" '"$INSTDIR\${ZEMBRA_EXE}"'
SectionEnd

; Unticked on an upgrade: the start with Windows that this copy had goes.
Section "-AutoRunOff"
  ${IfNot} ${SectionIsSelected} ${SecAutoRun}
    Call RunValueIsOurs
    ${If} $0 = 1
      DeleteRegValue HKLM "${ZEMBRA_RUN_KEY}" "${ZEMBRA_RUN_VALUE}"
    ${EndIf}
  ${EndIf}
SectionEnd

; A silent upgrade puts back the Zembra it closed (the finish page offers it otherwise).
Section "-RestartClosed"
  ${If} ${Silent}
  ${AndIf} $ClosedRunning = 1
    Call StartAsDesktopUser
  ${EndIf}
SectionEnd

Function .onInit
  StrCpy $ClosedRunning 0
  ; A /D= that is no full path never reaches $INSTDIR (the setup falls back to the
  ; folder of the last installation or the default), nor $CMDLINE: read it from the
  ; process's own command line.
  System::Call 'kernel32::GetCommandLineW() t .r1'
  ClearErrors
  ${GetOptions} $1 "/D=" $0
  ${IfNot} ${Errors}
    Call IsFullPath
    ${If} $0 = 0
      MessageBox MB_OK|MB_ICONSTOP "$(TextRelativeFolder)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
  ReadRegStr $OldDir HKLM "${ZEMBRA_UNINSTALL_KEY}" "InstallLocation"
  ; Preselected when asked for, or when the copy being upgraded starts with Windows.
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/AUTORUN" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecAutoRun}
  ${Else}
    Call RunValueIsOurs
    ${If} $0 = 1
      !insertmacro SelectSection ${SecAutoRun}
    ${EndIf}
  ${EndIf}
FunctionEnd

; The folder page takes full paths only.
Function .onVerifyInstDir
  StrCpy $0 $INSTDIR
  Call IsFullPath
  ${If} $0 = 0
    Abort
  ${EndIf}
FunctionEnd

; --- uninstalling --------------------------------------------------------------------
Section "un.$(TextProgram)" UnSecProgram
  SectionIn RO
  Call un.ZembraClose
  ; As "Zembra.exe /uninstall" does.
  DeleteRegValue HKLM "${ZEMBRA_RUN_KEY}" "${ZEMBRA_RUN_VALUE}"
  Delete "$INSTDIR\${ZEMBRA_EXE}"
  Delete "$INSTDIR\ReadMe.txt"
  Delete "$INSTDIR\History.txt"
  Delete "$INSTDIR\Copyrights.txt"
  Delete "$INSTDIR\${ZEMBRA_UNINSTALLER}"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${ZEMBRA_TITLE}.lnk"
  DeleteRegKey HKLM "${ZEMBRA_UNINSTALL_KEY}"
  ; Stays while the user's settings file is in it.
  RMDir "$INSTDIR"
SectionEnd

; The settings beside the program and those in the uninstalling user's data folder.
Section /o "un.$(TextRemoveSettings)" UnSecSettings
  Delete "$INSTDIR\${ZEMBRA_SETTINGS}"
  RMDir "$INSTDIR"
  SetShellVarContext current
  Delete "$APPDATA\${ZEMBRA_TITLE}\${ZEMBRA_SETTINGS}"
  RMDir "$APPDATA\${ZEMBRA_TITLE}"
SectionEnd

; Started from the installation, the uninstaller runs as a copy of itself in a folder of
; its own under the temporary folder (~nsuN.tmp): that copy and its folder go now if the
; system lets them, else at the next restart. Run in place (_?=), it is no copy.
Function un.RemoveOwnCopy
  ${GetFileName} "$EXEDIR" $0
  StrCpy $0 $0 4
  ${GetParent} "$EXEDIR" $1
  ${If} $0 == "~nsu"
  ${AndIf} $1 == $TEMP
    Delete /REBOOTOK "$EXEPATH"
    RMDir /REBOOTOK "$EXEDIR"
  ${EndIf}
FunctionEnd

Function un.onUninstSuccess
  Call un.RemoveOwnCopy
FunctionEnd

Function un.onUninstFailed
  Call un.RemoveOwnCopy
FunctionEnd

Function un.onInit
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/REMOVESETTINGS" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecSettings}
  ${EndIf}
FunctionEnd
