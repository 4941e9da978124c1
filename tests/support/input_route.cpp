// Kestrum tests - the input's route.
#include "tests/support/input_route.h"

namespace {

InputRoute inputRoute;  // where input goes instead of SendInput, if set

}  // namespace

void RouteInput(InputRoute route)
{
    inputRoute = route;
}

bool InputIsRouted()
{
    return inputRoute != nullptr;
}

void SendInputs(const INPUT* inputs, UINT count)
{
    if (inputRoute != nullptr)
        inputRoute(inputs, count);
    else
        SendInput(count, const_cast<INPUT*>(inputs), sizeof(INPUT));
}
