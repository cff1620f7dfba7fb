; The PLOT GRAPH installer for 64-bit Windows (makensis; packaging/windows/package.cmake passes
; VERSION, FILES, the folder of what it installs, and OUTFILE). Installs for all users under
; Program Files, adds a Start-menu entry that opens plotgraph in a console, and registers
; an uninstaller that removes all of it.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCT "PLOT GRAPH"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PLOT GRAPH"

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
VIAddVersionKey "CompanyName" "PLOT GRAPH developers"
VIAddVersionKey "LegalCopyright" "PLOT GRAPH developers"

!define MUI_ICON "${FILES}\plotgraph.ico"
!define MUI_UNICON "${FILES}\plotgraph.ico"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\plotgraph.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the manual"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "PLOT GRAPH"
  SetOutPath "$INSTDIR"
  File "${FILES}\plotgraph.exe"
  File "${FILES}\plotgraph-headless.exe"
  File "${FILES}\plotgraph.ico"
  File "${FILES}\plotgraph.txt"
  File "${FILES}\plotgraph-headless.txt"
  File "${FILES}\FONT-LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; plotgraph.exe is a console program: started from the menu it opens a console of its own.
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\plotgraph.exe" "" \
    "$INSTDIR\plotgraph.exe" 0 SW_SHOWNORMAL "" "Plot a function of x; find its integral, derivative, arc length and values"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "PLOT GRAPH developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\plotgraph.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\plotgraph.exe"
  Delete "$INSTDIR\plotgraph-headless.exe"
  Delete "$INSTDIR\plotgraph.ico"
  Delete "$INSTDIR\plotgraph.txt"
  Delete "$INSTDIR\plotgraph-headless.txt"
  Delete "$INSTDIR\FONT-LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
