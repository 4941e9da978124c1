#!/bin/sh
# Gives the Wine prefix named by WINEPREFIX a face for the Chinese of the
# lens's menu. Run it once the prefix exists, with the same WINEPREFIX.
#   tools/wine-fonts.sh
set -eu

# Menus are drawn in "MS Shell Dlg". Wine substitutes SimSun for it in a
# Chinese locale and Tahoma elsewhere, and links Tahoma to SimSun for the
# characters it lacks; Wine brings no SimSun, so the menu showed boxes. A
# replacement names the installed face to take wherever SimSun is asked for.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /t REG_SZ \
    /d 'WenQuanYi Zen Hei' /f </dev/null >/dev/null 2>&1
