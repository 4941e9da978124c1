// Kestrum tests - the connection to the XTEST driver.
#include <winsock2.h>
#include <windows.h>

#include "tests/support/xtest_link.h"

#include <cstdio>

#include "tests/support/host.h"
#include "tests/support/wait.h"

namespace {

SOCKET driver = INVALID_SOCKET;  // the connection to the driver, once made
bool driverTried;                 // whether starting it was tried (once per program)
std::string failure;              // what went wrong last, for the test's message

// Listens on a free local port, starts the driver with it and takes its
// connection; false with the reason kept.
bool ConnectDriver()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        FailRealInput("Winsock did not start");
        return false;
    }
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (listener == INVALID_SOCKET ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        FailRealInput("no local port to listen on");
        closesocket(listener);
        return false;
    }
    std::string command = std::string("\"") + KESTRUM_XTEST_DRIVER + "\" " +
                          std::to_string(ntohs(address.sin_port));
    if (!StartHostCommand(command)) {
        FailRealInput("the XTEST driver " + command + " could not be started");
        closesocket(listener);
        return false;
    }
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener, &ready);
    timeval timeout = {static_cast<long>(kWaitTimeoutMs / 1000), 0};
    int selected = select(0, &ready, nullptr, nullptr, &timeout);
    if (selected != 1) {
        FailRealInput(selected == 0 ? "the XTEST driver " + command + " did not connect within " +
                                          std::to_string(kWaitTimeoutMs / 1000) + " s"
                                    : "waiting for the XTEST driver's connection failed: "
                                      "Winsock error " + std::to_string(WSAGetLastError()));
        closesocket(listener);
        return false;
    }
    driver = accept(listener, nullptr, nullptr);
    closesocket(listener);
    DWORD answerTimeoutMs = kWaitTimeoutMs;
    setsockopt(driver, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&answerTimeoutMs),
               sizeof answerTimeoutMs);
    return driver != INVALID_SOCKET;
}

bool DriverReady()
{
    if (!driverTried) {
        driverTried = true;
        ConnectDriver();
    }
    return driver != INVALID_SOCKET;
}

}  // namespace

bool AskDriver(const std::string& request, std::string* answer)
{
    if (!DriverReady())
        return false;
    std::string line = request + "\n";
    if (send(driver, line.data(), static_cast<int>(line.size()), 0) !=
        static_cast<int>(line.size())) {
        FailRealInput("the XTEST driver's connection broke at \"" + request + "\"");
        return false;
    }
    answer->clear();
    char c;
    while (recv(driver, &c, 1, 0) == 1) {
        if (c == '\n')
            return true;
        *answer += c;
    }
    FailRealInput("the XTEST driver did not answer \"" + request + "\"");
    return false;
}

void TellDriver(const std::string& request)
{
    std::string answer;
    if (AskDriver(request, &answer) && answer != "ok")
        FailRealInput("the XTEST driver answered \"" + answer + "\" to \"" + request + "\"");
}

const std::string& RealInputFailure()
{
    return failure;
}

void FailRealInput(const std::string& why)
{
    failure = why;
    std::fprintf(stderr, "real input: %s\n", why.c_str());
}
