#!/bin/sh
# Gives the Wine prefix named by WINEPREFIX a face for the Chinese of the
# lens's menu. Run it once the prefix exists, with the same WINEPREFIX.
#   tools/wine-fonts.sh
set -eu

# Menus are drawn in "MS Shell Dlg", which Wine maps to SimSun in a Chinese
# locale and to Tahoma elsewhere, neither with the menu's characters here
# (Wine brings no SimSun), so the menu showed boxes. A replacement makes the
# name a face of its own, found before that mapping; other fonts, such as
# the one the lens draws its colour text in, stay as they were.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Shell Dlg' /t REG_SZ \
    /d 'WenQuanYi Zen Hei' /f </dev/null >/dev/null 2>&1
