// Kestrum tests - the connection to the XTEST driver, the host program
// (tests/programs/xtest_driver.c) that makes real input and answers
// questions about the X display. It is started at the first request and
// connects back to the test program over a local TCP connection; it ends
// when the test program does. One line a request, one line an answer.
#pragma once

#include <string>

// Sends one request and reads the driver's answer; false when the driver
// cannot be reached or does not answer, the reason in RealInputFailure.
bool AskDriver(const std::string& request, std::string* answer);

// Sends one request that the driver answers "ok"; any other answer is kept
// as the failure.
void TellDriver(const std::string& request);

// Why the driver could not be reached or refused the last request; empty
// while all went well.
const std::string& RealInputFailure();

// Keeps `why` as the failure and says it on the standard error.
void FailRealInput(const std::string& why);
