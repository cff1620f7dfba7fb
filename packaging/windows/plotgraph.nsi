; The PLOT GRAPH installer for 64-bit Windows (makensis; packaging/windows/package.cmake passes
; VERSION, FILES, the folder of what it installs, and OUTFILE). Installs for all users under
; Program Files: a welcome and a licence page, a components page (Start-menu entries with the
; manuals, a desktop shortcut, the folder on the system's Path), the folder, and a finish page
; that can start the program. The uninstaller removes all of it, the Path entry included.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

!define PRODUCT "PLOT GRAPH"
!define PUBLISHER "PLOT GRAPH developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PLOT GRAPH"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define MENU "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT License"

!define MUI_ICON "${FILES}\plotgraph.ico"
!define MUI_UNICON "${FILES}\plotgraph.ico"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION}, a calculus tool: it plots a function of x and its derivative, and finds its integral, its derivative at a point, its arc length and its values.$\r$\n$\r$\nYou click through the PLOT GRAPH window's menus and type the function and the numbers in the console window beside it.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run PLOT GRAPH"
!define MUI_FINISHPAGE_RUN_FUNCTION RunProgram
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\plotgraph-windows.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the manual"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; $R0: a Path value, $R1: a folder. Leaves in $R2 the value without the entries equal to the
; folder (without regard to case), every other entry kept as it was and in its place.
!macro PATH_WITHOUT un
Function ${un}PathWithout
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrCpy $R2 ""
  StrCpy $R3 ""  ; the entry so far
  StrCpy $R4 0   ; the index of the next character
  StrCpy $R6 1   ; no entry kept yet
  ${Do}
    StrCpy $R5 $R0 1 $R4
    ${If} $R5 == ";"
    ${OrIf} $R5 == ""
      ${If} $R3 != $R1
        ${If} $R6 == 1
          StrCpy $R2 $R3
        ${Else}
          StrCpy $R2 "$R2;$R3"
        ${EndIf}
        StrCpy $R6 0
      ${EndIf}
      StrCpy $R3 ""
      ${IfThen} $R5 == "" ${|} ${ExitDo} ${|}
    ${Else}
      StrCpy $R3 "$R3$R5"
    ${EndIf}
    IntOp $R4 $R4 + 1
  ${Loop}
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
FunctionEnd
!macroend
!insertmacro PATH_WITHOUT ""
!insertmacro PATH_WITHOUT "un."

; NSIS takes /D= only unquoted; a folder given in quotes, as cmd users write one with spaces,
; it drops for the default. Such a folder is taken here from the command line as it was given,
; up to its closing quote, and only when it is a full path, as NSIS asks of its own.
Function QuotedInstallDir
  Push $0
  Push $1
  Push $2
  System::Call 'kernel32::GetCommandLineW() t .r0'
  StrCpy $1 0
  ${Do}
    StrCpy $2 $0 5 $1
    ${IfThen} $2 S== ' /D="' ${|} ${ExitDo} ${|}
    ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
    IntOp $1 $1 + 1
  ${Loop}
  ${If} $2 != ""
    IntOp $1 $1 + 5
    StrCpy $0 $0 "" $1
    StrCpy $1 0
    ${Do}
      StrCpy $2 $0 1 $1
      ${IfThen} $2 == '"' ${|} ${ExitDo} ${|}
      ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
      IntOp $1 $1 + 1
    ${Loop}
    StrCpy $0 $0 $1
    StrCpy $1 $0 2 1
    StrCpy $2 $0 2
    ${If} $1 == ':\'
    ${OrIf} $2 == '\\'
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function .onInit
  SetShellVarContext all
  SetRegView 64
  Call QuotedInstallDir
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

; Started through the Explorer, the program runs as the user who is logged on, not with the
; installer's administrator rights, in a console of its own as from the Start menu.
Function RunProgram
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\plotgraph.exe"'
FunctionEnd

Section "PLOT GRAPH (required)" ProgramSection
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${FILES}\plotgraph.exe"
  File "${FILES}\plotgraph-headless.exe"
  File "${FILES}\plotgraph.ico"
  File "${FILES}\plotgraph-windows.txt"
  File "${FILES}\plotgraph.txt"
  File "${FILES}\plotgraph-headless.txt"
  File "${FILES}\LICENSE.txt"
  File "${FILES}\FONT-LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\plotgraph.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\plotgraph-windows.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; plotgraph.exe is a console program: started from the menu it opens a console of its own.
Section "Start menu entries and manuals" MenuSection
  CreateDirectory "${MENU}"
  CreateShortCut "${MENU}\${PRODUCT}.lnk" "$INSTDIR\plotgraph.exe" "" \
    "$INSTDIR\plotgraph.exe" 0 SW_SHOWNORMAL "" "Plot a function of x; find its integral, derivative, arc length and values"
  CreateShortCut "${MENU}\${PRODUCT} manual.lnk" "$INSTDIR\plotgraph-windows.txt"
  CreateShortCut "${MENU}\plotgraph manual page.lnk" "$INSTDIR\plotgraph.txt"
  CreateShortCut "${MENU}\plotgraph-headless manual page.lnk" "$INSTDIR\plotgraph-headless.txt"
SectionEnd

Section /o "Desktop shortcut" DesktopSection
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\plotgraph.exe" "" \
    "$INSTDIR\plotgraph.exe" 0 SW_SHOWNORMAL "" "Plot a function of x; find its integral, derivative, arc length and values"
SectionEnd

; The folder on the machine's Path, so that "plotgraph" runs from any Command Prompt. NSIS
; strings hold at most NSIS_MAX_STRLEN characters: a Path that long is left as it is rather
; than cut.
Section "Add to the Path (for a Command Prompt)" PathSection
  ReadRegStr $R0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $0 "$R0;$INSTDIR"
  ${If} $0 >= ${NSIS_MAX_STRLEN}
    DetailPrint "The Path is too long to change here: $INSTDIR is not added to it."
    Return
  ${EndIf}
  StrCpy $R1 "$INSTDIR"
  Call PathWithout
  ${If} $R2 != $R0
    DetailPrint "$INSTDIR is on the Path already."
    Return
  ${EndIf}
  StrCpy $0 $R0 1 -1
  ${If} $R0 == ""
  ${OrIf} $0 == ";"
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$R0$INSTDIR"
  ${Else}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$R0;$INSTDIR"
  ${EndIf}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
  ; Programs started from now on (a new Command Prompt) see it.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 == 1
    ReadRegStr $R0 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $1 $R0
    ${If} $1 < ${NSIS_MAX_STRLEN}
      StrCpy $R1 "$INSTDIR"
      Call un.PathWithout
      ${If} $R2 != $R0
        WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $R2
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Delete "${MENU}\${PRODUCT}.lnk"
  Delete "${MENU}\${PRODUCT} manual.lnk"
  Delete "${MENU}\plotgraph manual page.lnk"
  Delete "${MENU}\plotgraph-headless manual page.lnk"
  RMDir "${MENU}"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  Delete "$INSTDIR\plotgraph.exe"
  Delete "$INSTDIR\plotgraph-headless.exe"
  Delete "$INSTDIR\plotgraph.ico"
  Delete "$INSTDIR\plotgraph-windows.txt"
  Delete "$INSTDIR\plotgraph.txt"
  Delete "$INSTDIR\plotgraph-headless.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\FONT-LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
