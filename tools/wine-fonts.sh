#!/bin/sh
# Gives the Wine prefix named by WINEPREFIX a face for the Chinese of the
# lens's menu. Run it once the prefix exists, with the same WINEPREFIX.
#   tools/wine-fonts.sh
set -eu

# Menus are drawn in "MS Shell Dlg", which Wine maps to SimSun in a Chinese
# locale and to Tahoma elsewhere, neither with the menu's characters here
# (Wine brings no SimSun), so the menu showed boxes. A replacement makes the
# name a face of its own, found before that mapping; other fonts, such as
# the one the lens draws its colour text in, stay as they were. Only make
# run's prefix takes it: under Wine 8, with it, test programs that draw text
# now and then died of a segmentation fault in Wine's own thread teardown as
# they exited, after their tests had passed.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Shell Dlg' /t REG_SZ \
    /d 'WenQuanYi Zen Hei' /f </dev/null >/dev/null 2>&1
