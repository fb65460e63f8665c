// A record of the callbacks that have run, as one line of text.
#pragma once

#include <support/kernel.h>

#include <map>
#include <utility>

namespace vek::test {

class Journal {
public:
    void note(const std::string& entry)
    {
        text_ += (count_++ > 0 ? " " : "") + entry;
        if (auto action = actions_.extract(entry))
            action.mapped()();
    }

    /// Runs `action` inside the callback that next makes this entry.
    void at(const std::string& entry, std::function<void()> action) { actions_[entry] = std::move(action); }

    /// The entries since the last call.
    std::string take()
    {
        count_ = 0;
        return std::exchange(text_, {});
    }

    /// The same, after turning the loop until there are at least `count` of them.
    std::string await(size_t count = 1)
    {
        return run_until([&] { return count_ >= count; }) ? take() : take() + "(no more came)";
    }

private:
    std::string text_;
    size_t count_ = 0;
    std::map<std::string, std::function<void()>> actions_;
};

} // namespace vek::test
