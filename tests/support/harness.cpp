// Kestrum tests - the end of a test, for every concern.
#include "tests/support/harness.h"

void EndStartedProcesses()
{
    EndInput();
    ReleaseClipboard();
    EndTestWindows();
    EndProcesses();
    UnblockAllNames();
    EndRunFolders();
}
