// Kestrum tests - compiles the headers every test file starts with once, for
// all of them (see tests/CMakeLists.txt): Windows' and GoogleTest's own take
// most of a test file's compile time.
