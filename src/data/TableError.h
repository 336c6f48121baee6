// A table that the game cannot use: its resource is missing or unreadable, or a cell that the game reads
// is missing or of the wrong kind. The message names the table file and, for a cell, its row and column,
// so start-up can stop with it and the designer knows what to fix.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace data {

class TableError : public std::runtime_error {
  public:
    explicit TableError(const std::string& message) : std::runtime_error(message), problems_{message} {}
    // One error for several problems found in one table: the message holds them one per line.
    explicit TableError(std::vector<std::string> problems)
        : std::runtime_error(Join(problems)), problems_(std::move(problems)) {}

    const std::vector<std::string>& problems() const { return problems_; }

  private:
    // Long lists are cut so the message stays readable; problems() keeps them all.
    static std::string Join(const std::vector<std::string>& problems) {
        constexpr std::size_t kShown = 20;
        std::string text;
        for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
            if (i > 0) text += '\n';
            text += problems[i];
        }
        if (problems.size() > kShown)
            text += "\n... and " + std::to_string(problems.size() - kShown) + " more problems";
        return text;
    }

    std::vector<std::string> problems_;
};

}  // namespace data
