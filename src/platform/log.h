// The debug log: developer lines only, never shown to the player.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
  public:
    void Write(std::string_view line) {
        if (recording_) lines_.emplace_back(line);
        if (sink_) sink_(line);
    }
    // Where lines go besides the record (the desktop prints them with --verbose; tests leave it empty).
    void set_sink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }
    void set_recording(bool on) { recording_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

  private:
    bool recording_ = true;
    std::vector<std::string> lines_;
    std::function<void(std::string_view)> sink_;
};

}  // namespace platform
