#!/usr/bin/env bash
# Gives the wine prefix $WINEPREFIX a working dialog font: Windows' "MS Shell
# Dlg" and "MS Shell Dlg 2", which Qt's widgets use, stand for Tahoma, and
# wine's own stand-in for Tahoma (or none, without Debian's fonts-wine)
# draws no text in Qt's edit fields under wine. DejaVu Sans, a Debian font
# wine finds through fontconfig, takes their place, as a Windows font would.
#   WINEPREFIX=... prefix-fonts.sh
set -euo pipefail
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
for font in "MS Shell Dlg" "MS Shell Dlg 2"; do
  /usr/lib/wine/wine64 reg add "$key" /v "$font" /t REG_SZ /d "DejaVu Sans" /f >/dev/null
done
