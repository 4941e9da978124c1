#!/bin/sh
# cppcheck over the sources, failing on any finding. (The build itself treats
# warnings as errors; see the Makefile.)
set -eu
cd "$(dirname "$0")/.."

# One configuration: the 32-bit Windows build, a file on each core.
common="--quiet --error-exitcode=1 --std=c++17 --language=c++ --platform=win32A
--max-configs=1 -D_WIN32 -D__MINGW32__ -I . --suppress=missingIncludeSystem -j $(nproc)"

# The program and its art generator: every class of check.
cppcheck $common --enable=warning,style,performance,portability \
    settings lens shell tools/artgen.cpp

# The tests and the benchmarks, GoogleTest's macros known from cppcheck's own
# description of them: reading its headers instead took a minute on two cores
# and saw less. Style checks are left out here: they misread the tables of
# parameterised tests.
cppcheck $common --enable=warning,performance,portability --library=googletest tests bench
echo "cppcheck: no findings"
