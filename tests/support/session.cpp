// Kestrum tests - the test's session.
#include "tests/support/session.h"

#include <utility>
#include <vector>

namespace {

struct Entry {
    SessionItem item;
    std::function<void()> end;
};

std::vector<Entry> entries;  // everything the test's session holds, oldest first
SessionItem lastItem;        // the item registered last

// Takes the entry out of the session; its end, or an empty one.
std::function<void()> TakeOut(SessionItem item)
{
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry->item == item) {
            std::function<void()> end = std::move(entry->end);
            entries.erase(entry);
            return end;
        }
    }
    return nullptr;
}

}  // namespace

SessionItem AddToSession(std::function<void()> end)
{
    entries.push_back({++lastItem, std::move(end)});
    return lastItem;
}

void EndSessionItem(SessionItem item)
{
    std::function<void()> end = TakeOut(item);
    if (end)
        end();
}

void LeaveSession(SessionItem item)
{
    TakeOut(item);
}

void EndTestSession()
{
    while (!entries.empty()) {
        std::function<void()> end = std::move(entries.back().end);
        entries.pop_back();
        end();
    }
}
